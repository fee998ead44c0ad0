/*
 * Each round writes this station's heartbeat to a table shared on the PostgreSQL server, reads the
 * other stations' heartbeats, and claims the right to tell of outages and returns. beat() drives
 * this in a fixed order and keeps nothing between calls: what stations share lives in two tables.
 * An outage is identified by the station's name and its last heartbeat before the silence, and the
 * server's row counts decide which station tells of it.
 */
#include "station/station_roll.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace StationRoll {

namespace {

// The primary key (station, since) admits one row for each outage, which makes a claim exclusive.
const QStringList kCreate = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS kestravo_station (name TEXT PRIMARY KEY, host TEXT, "
                   "beat_at BIGINT NOT NULL, modem TEXT, modem_ready INTEGER, signal INTEGER, "
                   "unacknowledged INTEGER)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS kestravo_station_outage (station TEXT NOT NULL, "
                   "since BIGINT NOT NULL, told_by TEXT NOT NULL, back_told_by TEXT, PRIMARY KEY (station, since))"),
};
// Heartbeats and ages both use the server's clock, so the stations' own clocks need not agree.
const QString kNow = QStringLiteral("CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)");

// error must not be null; it is written only on failure, so a success leaves earlier text in
// place.
bool exec(QSqlQuery& query, const QString& sql, const QVariantList& binds, QString* error)
{
    // A statement with no values is run as it is: PostgreSQL prepares no
    // CREATE TABLE.
    bool done = false;
    if (binds.isEmpty()) {
        done = query.exec(sql);
    } else {
        query.prepare(sql);
        // Values bind by position: their order must match the question marks.
        for (const QVariant& bind : binds)
            query.addBindValue(bind);
        done = query.exec();
    }
    if (done)
        return true;
    *error = query.lastError().text();
    return false;
}

bool writeBeat(QSqlDatabase db, const StationBeat& own, QString* error)
{
    QSqlQuery query(db);
    return exec(query,
                QStringLiteral("INSERT INTO kestravo_station (name, host, beat_at, modem, modem_ready, signal, "
                               "unacknowledged) VALUES (?, ?, %1, ?, ?, ?, ?) ON CONFLICT (name) DO UPDATE SET "
                               "host = excluded.host, beat_at = excluded.beat_at, modem = excluded.modem, "
                               "modem_ready = excluded.modem_ready, signal = excluded.signal, "
                               "unacknowledged = excluded.unacknowledged")
                    .arg(kNow),
                {own.name, own.host, own.modem, own.modemReady ? 1 : 0, own.signal, own.unacknowledged}, error);
}

// An empty list means no other station was found; nullopt means the query failed. Rows older than
// kForgottenDays are left out, so a station long gone stops counting as silent.
std::optional<QList<StationBeat>> readOthers(QSqlDatabase db, const QString& own, int silentSecs, QString* error)
{
    QSqlQuery query(db);
    const QString sql = QStringLiteral("SELECT name, host, modem, modem_ready, signal, unacknowledged, beat_at, "
                                       "%1 - beat_at FROM kestravo_station WHERE name <> ? AND beat_at > %1 - ? "
                                       "ORDER BY name")
                            .arg(kNow);
    if (!exec(query, sql, {own, qint64(kForgottenDays) * 24 * 3600}, error))
        return std::nullopt;
    QList<StationBeat> others;
    while (query.next()) {
        StationBeat beat{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toInt() == 1, query.value(4).toInt(), query.value(5).toInt(),
                         query.value(6).toLongLong(), query.value(7).toLongLong()};
        // The limit itself still passes: with silentSecs at 90, an age of 90 is not silent and 91
        // is.
        beat.silent = beat.ageSecs > silentSecs;
        others.append(beat);
    }
    return others;
}

// True when this station's claim is the one the server took.
bool claim(QSqlDatabase db, const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery query(db);
    // Losing a claim is no error: the statement succeeds but changes no row, so this returns false
    // with error untouched.
    return exec(query, sql, binds, error) && query.numRowsAffected() > 0;
}

} // namespace

// A station "A" last heard at 1000 gives "A@1000". The key stays the same throughout the silence,
// and a later outage gets a new one.
QString outageKey(const StationBeat& silent) { return QStringLiteral("%1@%2").arg(silent.name).arg(silent.beatAt); }

// Deletes the claim only if own holds it, so that another station's insert can win. Success does
// not mean a row was there. The caller must then pass the key in givenUp, or this station could
// claim the outage again.
bool giveUp(QSqlDatabase db, const StationBeat& silent, const QString& own, QString* error)
{
    QSqlQuery query(db);
    return exec(query,
                QStringLiteral("DELETE FROM kestravo_station_outage WHERE station = ? AND since = ? AND told_by = ?"),
                {silent.name, silent.beatAt, own}, error);
}

std::optional<Round> beat(QSqlDatabase db, const StationBeat& own, int silentSecs, bool mayTell,
                          const QStringList& givenUp, QString* error)
{
    QSqlQuery query(db);
    for (const QString& sql : kCreate) {
        if (!exec(query, sql, {}, error))
            return std::nullopt;
    }
    if (!writeBeat(db, own, error))
        return std::nullopt;
    std::optional<QList<StationBeat>> others = readOthers(db, own.name, silentSecs, error);
    if (!others)
        return std::nullopt;
    Round round;
    round.others = *others;
    // A station that may not tell has still written its heartbeat and gets the others' state.
    if (!mayTell)
        return round;
    for (const StationBeat& other : std::as_const(round.others)) {
        // If a station's last heartbeat was 1000, its outage is claimed with since 1000. Once it
        // beats again at 1500, the update matches since 1000 < 1500 and fills back_told_by, so
        // later rounds match nothing. Without an outage row, no return is told.
        if (other.silent) {
            if (!givenUp.contains(outageKey(other)) &&
                claim(db,
                      QStringLiteral("INSERT INTO kestravo_station_outage (station, since, told_by) VALUES (?, ?, ?) "
                                     "ON CONFLICT DO NOTHING"),
                      {other.name, other.beatAt, own.name}, error))
                round.silentToTell.append(other);
        } else if (claim(db,
                         QStringLiteral("UPDATE kestravo_station_outage SET back_told_by = ? WHERE station = ? "
                                        "AND since < ? AND back_told_by IS NULL"),
                         {own.name, other.name, other.beatAt}, error)) {
            round.backToTell.append(other);
        }
    }
    return round;
}

} // namespace StationRoll

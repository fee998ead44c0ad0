#include "station/open_alarms.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace OpenAlarms {

namespace {

const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS kestravo_open_alarm (alarm_key TEXT PRIMARY KEY, station TEXT NOT NULL, "
    "room TEXT, member TEXT, read_at TEXT, stage TEXT, taken_by TEXT, taken_until BIGINT)");
const QString kNow = QStringLiteral("CAST(EXTRACT(EPOCH FROM now()) AS BIGINT)");

bool run(QSqlQuery& query, const QString& sql, const QVariantList& binds, QString* error)
{
    query.prepare(sql);
    for (const QVariant& bind : binds)
        query.addBindValue(bind);
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

// Stations that start together may make the table at the same moment: the
// server refuses all but one, and by the second try it is there.
bool ensureTable(QSqlQuery& query, QString* error)
{
    if (query.exec(kCreate) || query.exec(kCreate))
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

bool keep(QSqlDatabase db, const QString& station, const QList<OpenAlarm>& open, QString* error)
{
    QSqlQuery query(db);
    if (!ensureTable(query, error))
        return false;
    QStringList keys;
    for (const OpenAlarm& alarm : open)
        keys.append(alarm.key);
    // One statement for what went: a key list the server reads as an array
    // (none left: every row of the station's goes).
    const bool gone = keys.isEmpty()
                          ? run(query, QStringLiteral("DELETE FROM kestravo_open_alarm WHERE station = ?"), {station}, error)
                          : run(query,
                                QStringLiteral("DELETE FROM kestravo_open_alarm WHERE station = ? "
                                               "AND NOT (alarm_key = ANY (string_to_array(?, ',')))"),
                                {station, keys.join(QLatin1Char(','))}, error);
    if (!gone)
        return false;
    for (const OpenAlarm& alarm : open) {
        if (!run(query,
                 QStringLiteral("INSERT INTO kestravo_open_alarm (alarm_key, station, room, member, read_at, stage) "
                                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (alarm_key) DO UPDATE SET stage = excluded.stage"),
                 {alarm.key, station, alarm.room, alarm.member, alarm.readAt, alarm.stage}, error))
            return false;
    }
    return true;
}

std::optional<QList<OpenAlarm>> readAll(QSqlDatabase db, QString* error)
{
    QSqlQuery query(db);
    if (!ensureTable(query, error))
        return std::nullopt;
    if (!run(query,
             QStringLiteral("SELECT alarm_key, station, room, member, read_at, stage, "
                            "CASE WHEN taken_until > %1 THEN taken_by END, "
                            "CASE WHEN taken_until > %1 THEN taken_until - %1 ELSE 0 END "
                            "FROM kestravo_open_alarm ORDER BY read_at")
                 .arg(kNow),
             {}, error))
        return std::nullopt;
    QList<OpenAlarm> open;
    while (query.next()) {
        open.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                     query.value(6).toString(), query.value(7).toLongLong()});
    }
    return open;
}

bool take(QSqlDatabase db, const QString& alarmKey, const QString& desk, int leaseSecs, QString* error)
{
    QSqlQuery query(db);
    error->clear();
    if (!run(query,
             QStringLiteral("UPDATE kestravo_open_alarm SET taken_by = ?, taken_until = %1 + ? WHERE alarm_key = ? "
                            "AND (taken_until IS NULL OR taken_until <= %1 OR taken_by = ?)")
                 .arg(kNow),
             {desk, leaseSecs, alarmKey, desk}, error))
        return false;
    return query.numRowsAffected() > 0;
}

} // namespace OpenAlarms

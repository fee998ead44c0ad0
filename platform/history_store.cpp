/*
 * Records alarms, acknowledgements, SMS attempts and events in a SQLite file, and builds the
 * queries that read them back. Each record method wraps its SQL in a callable and hands it to
 * enqueue(); flush() runs the queue strictly from the front and removes a write only once it has
 * succeeded. When the file cannot be opened or a write fails, the queue stays, problemChanged()
 * tells of it and m_retry calls flush() again later. Opening, retrying and flushing thus form one
 * loop through open() and flush().
 */
#include "platform/history_store.h"

#include "platform/room_key.h"

#include <QAtomicInt>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace {

// ensureTables() checks the file against kAlarmColumns, so a column added here belongs in that
// list too; the same goes for the other two tables and their lists.
const QString kCreateAlarms = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS kestravo_alarm ("
    "alarm_key TEXT PRIMARY KEY, station TEXT, read_at TEXT, read_at_utc TEXT, "
    "reported_room TEXT, found TEXT, member_room TEXT, member_name TEXT, member_surname TEXT, "
    "acknowledged_at TEXT)");
const QString kCreateAttempts = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS kestravo_sms_attempt ("
    "alarm_key TEXT, number TEXT, position INTEGER, attempt INTEGER, coding TEXT, "
    "parts INTEGER, verdict TEXT, final INTEGER, modem_words TEXT, message_reference TEXT, "
    "started_at TEXT, verdict_at TEXT)");
const QString kCreateEvents = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS kestravo_event (station TEXT, at TEXT, at_utc TEXT, kind TEXT, "
    "text TEXT, words TEXT)");
const QStringList kEventColumns = {"station", "at", "at_utc", "kind", "text", "words"};
const QString kInsertEvent = QStringLiteral(
    "INSERT INTO kestravo_event (station, at, at_utc, kind, text, words) VALUES (?, ?, ?, ?, ?, ?)");
const QStringList kIndexes = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS kestravo_alarm_time ON kestravo_alarm (read_at_utc)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS kestravo_alarm_room ON kestravo_alarm "
                   "(reported_room, read_at_utc)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS kestravo_sms_attempt_alarm ON kestravo_sms_attempt "
                   "(alarm_key, position, attempt)"),
};
const QStringList kAlarmColumns = {"alarm_key", "station", "read_at", "read_at_utc",
                                   "reported_room", "found", "member_room", "member_name",
                                   "member_surname", "acknowledged_at"};
const QStringList kAttemptColumns = {"alarm_key", "number", "position", "attempt", "coding",
                                     "parts", "verdict", "final", "modem_words",
                                     "message_reference", "started_at", "verdict_at"};

const QString kInsertAlarm = QStringLiteral(
    "INSERT INTO kestravo_alarm (alarm_key, station, read_at, read_at_utc, reported_room, found, "
    "member_room, member_name, member_surname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
// The NULL test lets the first acknowledgement stand: a later one, or the same write run again
// after a failure, changes nothing.
const QString kAcknowledge = QStringLiteral(
    "UPDATE kestravo_alarm SET acknowledged_at = ? WHERE alarm_key = ? AND acknowledged_at IS NULL");
const QString kInsertAttempt = QStringLiteral(
    "INSERT INTO kestravo_sms_attempt (alarm_key, number, position, attempt, coding, parts, "
    "verdict, final, modem_words, message_reference, started_at, verdict_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// A subquery for the verdict of the latest attempt at one phone position, to be used inside a
// query that names the alarm table a. It gives NULL when that position was never tried.
QString outcomeOf(int position)
{
    return QStringLiteral("(SELECT t.verdict FROM kestravo_sms_attempt t WHERE t.alarm_key = "
                          "a.alarm_key AND t.position = %1 ORDER BY t.attempt DESC LIMIT 1)")
        .arg(position);
}

// UTC in one fixed layout, so that comparing the texts in SQL compares the times.
QString utcText(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// The day begins at local midnight: at +07:00, 2 January starts at 17:00 UTC on 1 January.
QString startOfDayUtc(const QDate& day) { return utcText(day.startOfDay()); }

QAtomicInt connectionCounter;

bool hasColumns(QSqlDatabase db, const QString& table, const QStringList& columns)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return false;
    QSet<QString> present;
    // Column 1 of table_info is the column's name.
    while (query.next())
        present.insert(query.value(1).toString());
    for (const QString& column : columns) {
        if (!present.contains(column))
            return false;
    }
    return true;
}

// Leaves *error alone on success, so callers can pass on one string through several statements.
bool run(QSqlQuery& query, QString* error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

HistoryStore::HistoryStore(QObject* parent)
    : QObject(parent),
      m_connectionName(QStringLiteral("history-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    m_retry = new QTimer(this);
    // Single shot: each failure starts the next wait itself, and a success leaves no timer
    // repeating.
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &HistoryStore::flush);
}

HistoryStore::~HistoryStore()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // false avoids opening a connection only to close it. The temporary handle is released before
    // removeDatabase(), which warns when one is still in use.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool HistoryStore::open(const QString& path)
{
    m_path = path;
    // flush() calls open() again while the file is unavailable; the connection is then already
    // registered and is reused.
    if (!QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    }
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QString error;
    // A connection left open by an earlier attempt is kept, so a retry after a failed table check
    // goes straight to the tables.
    if (!db.isOpen() && !db.open())
        error = db.lastError().text();
    m_available = error.isEmpty() && ensureTables(&error);
    setProblem(m_available ? QString() : error);
    // Writes that queued up before the file was available go out now. On failure a timer already
    // running is left alone, so repeated calls do not push the retry back.
    if (m_available)
        flush();
    else if (!m_retry->isActive())
        m_retry->start(kRetryMs);
    return m_available;
}

bool HistoryStore::ensureTables(QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const QStringList existing = db.tables();
    // Nothing is written when the tables are there: a locked file costs a read.
    QSqlQuery query(db);
    for (const auto& [table, create] : {std::pair{QStringLiteral("kestravo_alarm"), kCreateAlarms},
                                        std::pair{QStringLiteral("kestravo_sms_attempt"), kCreateAttempts},
                                        std::pair{QStringLiteral("kestravo_event"), kCreateEvents}}) {
        if (!existing.contains(table) && !query.exec(create)) {
            *error = query.lastError().text();
            return false;
        }
    }
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so one made with fewer columns
    // shows up only here and not later as a failed insert.
    if (!hasColumns(db, QStringLiteral("kestravo_alarm"), kAlarmColumns) ||
        !hasColumns(db, QStringLiteral("kestravo_sms_attempt"), kAttemptColumns) ||
        !hasColumns(db, QStringLiteral("kestravo_event"), kEventColumns)) {
        *error = QStringLiteral("the history tables in %1 lack columns this program needs").arg(m_path);
        return false;
    }
    for (const QString& index : kIndexes)
        query.exec(index); // only speeds reading up; a file that refuses it is read without
    return true;
}

void HistoryStore::recordAlarm(const AlarmEntry& e)
{
    // The entry is captured by value, because the write may wait in the queue long after the
    // caller's object is gone.
    enqueue([this, e](QString* error) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.prepare(kInsertAlarm);
        // The order must follow the column list in kInsertAlarm. The time goes in twice: with its
        // offset for reading, and as UTC for sorting and filtering.
        for (const QVariant& value :
             {QVariant(e.key), QVariant(e.station), QVariant(timeText(e.readAt)),
              QVariant(utcText(e.readAt)), QVariant(e.reportedRoom), QVariant(e.found),
              QVariant(e.memberRoom), QVariant(e.memberName), QVariant(e.memberSurname)})
            query.addBindValue(value);
        return run(query, error);
    });
}

void HistoryStore::recordAcknowledged(const QStringList& alarmKeys, const QDateTime& at)
{
    enqueue([this, alarmKeys, at](QString* error) {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        // One transaction for all the keys: either every alarm is marked or none, and a failed
        // write can be run again whole.
        db.transaction();
        QSqlQuery query(db);
        query.prepare(kAcknowledge);
        // After exec() Qt starts binding at the first placeholder again, so the prepared statement
        // serves each key in turn.
        for (const QString& key : alarmKeys) {
            query.addBindValue(timeText(at));
            query.addBindValue(key);
            if (!run(query, error)) {
                db.rollback();
                return false;
            }
        }
        if (db.commit())
            return true;
        *error = db.lastError().text();
        // A failed commit can leave the transaction open; it is rolled back so that the next try
        // can begin a new one.
        db.rollback();
        return false;
    });
}

void HistoryStore::recordAttempt(const AttemptEntry& e)
{
    enqueue([this, e](QString* error) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.prepare(kInsertAttempt);
        // Bound in the order of kInsertAttempt. final is stored as 0 or 1, which the notSentOnly
        // filter compares with 1, and an attempt without a valid start time gets a null string in
        // place of a date.
        for (const QVariant& value :
             {QVariant(e.alarmKey), QVariant(e.number), QVariant(e.position), QVariant(e.attempt),
              QVariant(e.coding), QVariant(e.parts), QVariant(e.verdict), QVariant(int(e.final)),
              QVariant(e.modemWords), QVariant(e.messageReference),
              QVariant(e.startedAt.isValid() ? timeText(e.startedAt) : QString()),
              QVariant(timeText(e.verdictAt))})
            query.addBindValue(value);
        return run(query, error);
    });
}

void HistoryStore::recordEvent(const EventEntry& e)
{
    enqueue([this, e](QString* error) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.prepare(kInsertEvent);
        for (const QVariant& value : {QVariant(e.station), QVariant(timeText(e.at)),
                                      QVariant(utcText(e.at)), QVariant(e.kind), QVariant(e.text),
                                      QVariant(e.words)})
            query.addBindValue(value);
        return run(query, error);
    });
}

void HistoryStore::enqueue(Write write)
{
    // Bounds the memory used while the file stays unavailable: at kMostPending entries the oldest
    // makes room for the new one.
    if (m_pending.size() >= kMostPending)
        m_pending.removeFirst();
    m_pending.append(std::move(write));
    // Tried at once, so with a working file the write is done when the record method returns.
    flush();
}

void HistoryStore::flush()
{
    if (!m_available) {
        // open() calls back into flush() only after setting m_available, so the two do not recurse
        // further. Before the first open() there is no path, and writes just collect.
        if (!m_path.isEmpty())
            open(m_path); // flushes when it succeeds
        return;
    }
    while (!m_pending.isEmpty()) {
        QString error;
        // A failing write stays at the front and holds back those behind it, which keeps the
        // order: an alarm's insert runs before the update that acknowledges it.
        if (!m_pending.first()(&error)) {
            setProblem(error);
            // New writes arriving during the wait do not restart the timer, or a steady stream of
            // them would keep putting the retry off.
            if (!m_retry->isActive())
                m_retry->start(kRetryMs);
            return;
        }
        m_pending.removeFirst();
    }
    // Reached only with an empty queue, so the problem is cleared when nothing is left waiting.
    setProblem({});
}

void HistoryStore::setProblem(const QString& problem)
{
    // Retries that fail with the same words send no second signal.
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged(problem);
}

QString HistoryStore::timeText(const QDateTime& time)
{
    // The offset goes with the time, so that a reader elsewhere knows the hour.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QStringList HistoryStore::alarmColumns()
{
    // The names must stay in the order of the SELECT in alarmsQuery(), as columns are read by
    // position.
    return {"alarm_key", "read_at", "reported_room", "member_name", "member_surname", "found",
            "phone1", "phone2", "phone3", "acknowledged_at", "station"};
}

// Builds the SQL and appends a value to binds for each "?" in the same step, so the two stay in
// the same order. Filters left empty add no condition, and with none set the WHERE is left out
// altogether.
QString HistoryStore::alarmsQuery(const Filter& filter, QVariantList* binds)
{
    QStringList where;
    if (filter.from.isValid()) {
        where.append(QStringLiteral("a.read_at_utc >= ?"));
        binds->append(startOfDayUtc(filter.from));
    }
    if (filter.to.isValid()) {
        where.append(QStringLiteral("a.read_at_utc < ?"));
        // The end is the start of the following day, excluded, so the whole of the last day
        // counts: from and to on the same date give that one day.
        binds->append(startOfDayUtc(filter.to.addDays(1)));
    }
    if (!filter.room.isEmpty()) {
        where.append(QStringLiteral("a.reported_room = ?"));
        // Compared for equality with the stored reported_room, so the filter's room is first
        // brought to its RoomKey form.
        binds->append(RoomKey::of(filter.room));
    }
    // EXISTS lists an alarm once however many of its attempts match; a join would repeat it. Only
    // final attempts count, so one that is still to be retried does not make the alarm appear.
    if (filter.notSentOnly) {
        where.append(QStringLiteral(
            "EXISTS (SELECT 1 FROM kestravo_sms_attempt t WHERE t.alarm_key = a.alarm_key "
            "AND t.final = 1 AND t.verdict = '%1')").arg(kNotSent));
    }
    // The arguments are filled in by a single call, which does not look for placeholders inside
    // the texts it has just inserted. Newest alarms come first, and rowid settles the order of
    // alarms read at the same moment.
    return QStringLiteral("SELECT a.alarm_key, a.read_at, a.reported_room, a.member_name, "
                          "a.member_surname, a.found, %1 AS phone1, %2 AS phone2, %3 AS phone3, "
                          "a.acknowledged_at, a.station FROM kestravo_alarm a %4 "
                          "ORDER BY a.read_at_utc DESC, a.rowid DESC")
        .arg(outcomeOf(1), outcomeOf(2), outcomeOf(3),
             where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(" AND "));
}

QSqlQuery HistoryStore::selectAlarms(const Filter& filter, bool forwardOnly) const
{
    QVariantList binds;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    // Forward-only spares Qt from keeping the rows already passed, which suits one pass over a
    // long history; a caller that moves back and forth passes false.
    query.setForwardOnly(forwardOnly);
    query.prepare(alarmsQuery(filter, &binds));
    // Positional binding: the values go in the order in which alarmsQuery() wrote the
    // placeholders.
    for (const QVariant& value : binds)
        query.addBindValue(value);
    // The query is returned whether or not it succeeded; a failed one is not active and yields no
    // rows, and its lastError() tells why.
    query.exec();
    return query;
}

QString HistoryStore::attemptsQuery()
{
    // Takes one bound value, the alarm's key. rowid order lists the attempts as they were written,
    // across all phone positions.
    return QStringLiteral("SELECT position, number, attempt, verdict, modem_words, "
                          "message_reference, coding, parts, started_at, verdict_at "
                          "FROM kestravo_sms_attempt WHERE alarm_key = ? ORDER BY rowid");
}

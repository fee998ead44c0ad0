#include "history/station_journal.h"

#include "database/private_files.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QFileInfo>
#include "history/journal_number_state.h"

#include <QSqlDriver>
#include <QSqlRecord>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QThread>
#include <QUuid>
#include <QVariant>

namespace {

QAtomicInt connectionCounter;

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT)"),
    // The history entries the member database has not taken yet.
    QStringLiteral("CREATE TABLE IF NOT EXISTS waiting (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "entry TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS refused (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "entry TEXT NOT NULL, reason TEXT, refused_at TEXT)"),
    // Each alert: an alarm's own (duty_index -1) and each of its escalation SMS.
    QStringLiteral("CREATE TABLE IF NOT EXISTS alert (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "alarm_key TEXT NOT NULL, duty_index INTEGER NOT NULL, body TEXT NOT NULL, "
                   "acknowledged INTEGER NOT NULL DEFAULT 0, repeats INTEGER NOT NULL DEFAULT 0, "
                   "escalated_at TEXT, UNIQUE (alarm_key, duty_index))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS number (alarm_key TEXT NOT NULL, duty_index INTEGER NOT NULL, "
                   "idx INTEGER NOT NULL, state TEXT NOT NULL, attempt INTEGER NOT NULL, "
                   "network_tries INTEGER NOT NULL, under_way INTEGER NOT NULL, started_at TEXT, "
                   "concat_reference INTEGER, report_asked INTEGER, part_receipts TEXT, "
                   "PRIMARY KEY (alarm_key, duty_index, idx))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS awaited (alarm_key TEXT NOT NULL, position INTEGER NOT NULL, "
                   "attempt INTEGER NOT NULL, part INTEGER NOT NULL, reference TEXT, number_key TEXT, "
                   "sent_at TEXT, PRIMARY KEY (alarm_key, position, attempt, part))"),
    // Messages read from the modem and not yet handled: the modem's copy
    // is deleted once they are here.
    QStringLiteral("CREATE TABLE IF NOT EXISTS received (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "pdu TEXT NOT NULL, read_at TEXT NOT NULL)"),
    // Every message the modem handed on, by its identity, for a while: a
    // modem whose delete failed lists it again, and it changes nothing twice.
    QStringLiteral("CREATE TABLE IF NOT EXISTS inbox_seen (identity TEXT PRIMARY KEY, seen_at TEXT NOT NULL)"),
};

// A number whose state is one of these still has something to do.
const QString kOpenStates = JournalNumberState::openStatesSql();

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeOf(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
}

QByteArray alertBody(const Alert& alert)
{
    QJsonObject body{{"key", alert.key},
                     {"readAt", timeText(alert.readAt)},
                     {"room", alert.reportedRoom},
                     {"fromLastRead", alert.fromLastRead},
                     {"isEscalation", alert.isEscalation},
                     {"dutyIndex", alert.dutyIndex},
                     {"callSeconds", alert.callSeconds}};
    if (alert.isNotice)
        body.insert("notice", true);
    if (alert.member) {
        const MemberRecord& r = alert.member->record;
        body.insert("member", QJsonObject{{"rowId", QString::number(alert.member->rowId)},
                                          {"room", r.room},
                                          {"name", r.name},
                                          {"surname", r.surname},
                                          {"phone1", r.phone1},
                                          {"phone2", r.phone2},
                                          {"phone3", r.phone3},
                                          {"message", r.message}});
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

Alert alertOf(const QByteArray& text)
{
    const QJsonObject body = QJsonDocument::fromJson(text).object();
    Alert alert;
    alert.key = body["key"].toString();
    alert.readAt = timeOf(body["readAt"].toString());
    alert.reportedRoom = body["room"].toString();
    alert.fromLastRead = body["fromLastRead"].toBool();
    alert.isEscalation = body["isEscalation"].toBool();
    alert.dutyIndex = body["dutyIndex"].toInt();
    alert.callSeconds = body["callSeconds"].toInt();
    alert.resumed = true;
    alert.isNotice = body["notice"].toBool();
    alert.isTest = alert.isNotice;
    if (body.contains("member")) {
        const QJsonObject m = body["member"].toObject();
        alert.member = StoredMember{m["rowId"].toString().toLongLong(),
                                    {m["room"].toString(), m["name"].toString(), m["surname"].toString(),
                                     m["phone1"].toString(), m["phone2"].toString(), m["phone3"].toString(),
                                     m["message"].toString()}};
    }
    return alert;
}

int dutyIndexOf(const Alert& alert) { return alert.isEscalation ? alert.dutyIndex : -1; }

bool run(QSqlQuery& query, const QString& sql, const QVariantList& binds = {})
{
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

StationJournal::StationJournal()
    : m_connectionName(QStringLiteral("journal-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

StationJournal::~StationJournal()
{
    QStringList names;
    {
        QMutexLocker lock(&m_mutex);
        names = m_threadConnections;
    }
    // Each connection closes with its removal; its thread may be gone.
    for (const QString& name : names)
        QSqlDatabase::removeDatabase(name);
}

QString StationJournal::lastError() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastError;
}

void StationJournal::setError(const QString& error)
{
    QMutexLocker lock(&m_mutex);
    m_lastError = error;
}

QString StationJournal::failing() const
{
    QMutexLocker lock(&m_mutex);
    return m_failing;
}

// A connection belongs to the thread that made it.
QString StationJournal::thisThreadsConnectionName() const
{
    return QStringLiteral("%1-%2").arg(m_connectionName).arg(quintptr(QThread::currentThreadId()));
}

QSqlDatabase StationJournal::connection()
{
    const QString name = thisThreadsConnectionName();
    if (QSqlDatabase::contains(name)) {
        {
            QMutexLocker lock(&m_mutex);
            if (m_connections.value(name).generation == m_generation.loadRelaxed())
                return QSqlDatabase::database(name, false);
        }
        // The file was made again since (remakeIfGone): this one is the old file's.
        closeThisThreadsConnection();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    // Another thread's commit takes a few milliseconds at most.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (db.open()) {
        QSqlQuery query(db);
        // A commit is on the disk when it returns: a power cut loses nothing committed.
        query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // No commit copies the log into the file on its way (that syncs the
        // file too): checkpoint() does, off the alarm path.
        query.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    }
    const QVariant handle = db.driver()->handle();
    QMutexLocker lock(&m_mutex);
    m_threadConnections.append(name);
    m_connections.insert(name, {m_generation.loadRelaxed(), handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr});
    return db;
}

namespace {

std::optional<std::pair<quint64, quint64>> fileIdOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(status.st_dev, status.st_ino);
}

} // namespace

// The file at the journal's path is no longer the one the station writes
// (deleted, or replaced by another): whatever the station commits from now
// on would be lost at a kill. The file is made again from what the open
// connection still reads, a replacement set aside, and every commit goes to
// the new file. Called under the write mutex.
bool StationJournal::remakeIfGone()
{
    if (fileIdOf(m_path) == m_fileId)
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString made = m_path + QStringLiteral(".remaking");
    QFile::remove(made);
    QSqlQuery copy(connection());
    copy.prepare(QStringLiteral("VACUUM INTO ?"));
    copy.addBindValue(made);
    if (!copy.exec()) {
        setError(copy.lastError().text());
        return false; // the old file keeps the commits, and this is tried again at the next
    }
    copy.finish();
    const bool replaced = QFile::exists(m_path);
    const QString aside = m_path + (replaced ? QStringLiteral(".replaced-") : QStringLiteral(".deleted-")) + stamp;
    if (replaced)
        QFile::rename(m_path, aside);
    // The old file's log would be the new file's: it goes aside too, and no
    // connection to the old file removes the log by its name when it closes.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(m_path + suffix))
            QFile::rename(m_path + suffix, aside + suffix);
    }
    {
        QMutexLocker lock(&m_mutex);
        int keepLog = 1;
        for (const Connection& connection : std::as_const(m_connections)) {
            if (connection.handle)
                sqlite3_file_control(connection.handle, "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
        }
    }
    if (!QFile::rename(made, m_path)) {
        setError(QStringLiteral("the journal could not be made again at %1").arg(m_path));
        return false;
    }
    PrivateFiles::prepareFile(m_path);
    m_generation.fetchAndAddRelaxed(1);
    if (!openFile(nullptr))
        return false;
    m_fileId = fileIdOf(m_path);
    QMutexLocker lock(&m_mutex);
    m_remade = replaced ? QStringLiteral("%1 (%2)").arg(stamp, aside) : stamp;
    return true;
}

QString StationJournal::remade() const
{
    QMutexLocker lock(&m_mutex);
    return m_remade;
}

bool StationJournal::open(const QString& path, const QString& oldSpoolPath)
{
    m_path = path;
    PrivateFiles::prepareFile(path); // the driver says why, when it cannot
    QString damage;
    m_open = openFile(&damage);
    if (!m_open && !damage.isEmpty()) {
        // What cannot be read cannot be resumed: kept aside for a person to
        // look at, and a new journal keeps what the station reads from now.
        const QString aside = QStringLiteral("%1.damaged-%2")
                                  .arg(path, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        closeThisThreadsConnection();
        bool moved = QFile::rename(path, aside);
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFile::exists(path + suffix))
                moved = QFile::rename(path + suffix, aside + suffix) && moved;
        }
        if (moved) {
            PrivateFiles::prepareFile(path);
            m_open = openFile(nullptr);
            if (m_open)
                m_setAside = {aside, damage};
        }
    }
    if (!m_open)
        return false;
    m_fileId = fileIdOf(path);
    if (!oldSpoolPath.isEmpty() && QFile::exists(oldSpoolPath))
        takeOver(oldSpoolPath);
    return true;
}

bool StationJournal::inspect(const QString& path, QString* verdict)
{
    const QString name = QStringLiteral("journal-inspect-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        QSqlQuery query(db);
        if (!db.open()) {
            *verdict = db.lastError().text();
        } else if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
            *verdict = query.lastError().text();
        } else if (query.value(0).toString() != QLatin1String("ok")) {
            *verdict = query.value(0).toString();
        } else if (!query.exec(QStringLiteral("SELECT (SELECT count(*) FROM alert WHERE duty_index = -1 "
                                              "AND acknowledged = 0), (SELECT count(*) FROM waiting)")) ||
                   !query.next()) {
            *verdict = query.lastError().text();
        } else {
            sound = true;
            *verdict = QStringLiteral("%1 alarms not acknowledged, %2 history entries waiting")
                           .arg(query.value(0).toInt())
                           .arg(query.value(1).toInt());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}

bool StationJournal::openFile(QString* damage)
{
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    bool open = db.isOpen() && query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // A file that is no database, or one whose pages are broken.
    const auto damaged = [](const QSqlError& error) {
        return error.nativeErrorCode() == QLatin1String("26") || error.nativeErrorCode() == QLatin1String("11");
    };
    if (open && query.exec(QStringLiteral("PRAGMA quick_check")) && query.next() &&
        query.value(0).toString() != QLatin1String("ok")) {
        setError(query.value(0).toString());
        if (damage)
            *damage = query.value(0).toString();
        return false;
    }
    query.finish();
    for (const QString& statement : kSchema)
        open = open && query.exec(statement);
    // An earlier version's journal kept each number's state as a number,
    // and not when its attempt began.
    open = open && query.exec(JournalNumberState::nameOrdinalsSql());
    for (const QString& column : {QStringLiteral("started_at TEXT"), QStringLiteral("concat_reference INTEGER"),
                                  QStringLiteral("report_asked INTEGER"), QStringLiteral("part_receipts TEXT")}) {
        if (open && !db.record(QStringLiteral("number")).contains(column.section(QLatin1Char(' '), 0, 0)))
            open = query.exec(QStringLiteral("ALTER TABLE number ADD COLUMN ") + column);
    }
    if (open && run(query, QStringLiteral("SELECT value FROM meta WHERE name = 'id'")) && query.next()) {
        m_id = query.value(0).toString();
    } else if (open) {
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        open = run(query, QStringLiteral("INSERT INTO meta (name, value) VALUES ('id', ?)"), {m_id});
    }
    if (open)
        return true;
    const QSqlError error = query.lastError().isValid() ? query.lastError() : db.lastError();
    setError(error.text());
    if (damage && damaged(error))
        *damage = error.text();
    return false;
}

void StationJournal::closeThisThreadsConnection()
{
    const QString name = thisThreadsConnectionName();
    {
        QMutexLocker lock(&m_mutex);
        m_threadConnections.removeAll(name);
        m_connections.remove(name);
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool StationJournal::takeOver(const QString& oldSpoolPath)
{
    // The waiting file of an earlier version has the same two tables.
    QSqlQuery query(connection());
    const bool taken =
        run(query, QStringLiteral("ATTACH DATABASE ? AS old"), {oldSpoolPath}) &&
        commit([](QSqlQuery& q) {
            return q.exec(QStringLiteral("INSERT INTO waiting (entry) SELECT entry FROM old.waiting ORDER BY id")) &&
                   q.exec(QStringLiteral("INSERT INTO refused (entry, reason, refused_at) "
                                         "SELECT entry, reason, refused_at FROM old.refused ORDER BY id"));
        });
    query.exec(QStringLiteral("DETACH DATABASE old"));
    if (!taken)
        return false;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(oldSpoolPath + suffix);
    return true;
}

bool StationJournal::commit(const std::function<bool(QSqlQuery&)>& fill, bool durable)
{
    if (!m_open)
        return false;
    // This process's writers take turns here, each woken the moment the
    // other is done; SQLite's own wait for the file's lock polls in sleeps
    // of up to 100 ms, which the alarm path cannot afford.
    QMutexLocker writing(&m_writeMutex);
    remakeIfGone();
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    // WAL with NORMAL still keeps the commit through a crash of the program.
    query.exec(durable ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Immediate: the write lock is taken first, so that two threads never
    // both read and then both wait to write.
    const auto fail = [&] {
        const QString error = query.lastError().text();
        setError(error);
        QMutexLocker lock(&m_mutex);
        m_failing = error.isEmpty() ? QStringLiteral("?") : error;
    };
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        fail();
        return false;
    }
    if (fill(query) && query.exec(QStringLiteral("COMMIT"))) {
        QMutexLocker lock(&m_mutex);
        m_failing.clear();
        return true;
    }
    fail();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

bool StationJournal::appendEntry(QSqlQuery& query, const HistoryWrite& entry)
{
    if (entry.statements.isEmpty())
        return true;
    return run(query, QStringLiteral("INSERT INTO waiting (entry) VALUES (?)"),
               {QString::fromUtf8(entry.encode())});
}

bool StationJournal::insertAlert(QSqlQuery& query, const Alert& alert, int dutyIndex, int numbers)
{
    if (!run(query,
             QStringLiteral("INSERT OR IGNORE INTO alert (alarm_key, duty_index, body, escalated_at) "
                            "VALUES (?, ?, ?, ?)"),
             {alert.key, dutyIndex, QString::fromUtf8(alertBody(alert)), timeText(alert.escalatedAt)}))
        return false;
    for (int i = 0; i < numbers; ++i) {
        if (!run(query,
                 QStringLiteral("INSERT OR IGNORE INTO number (alarm_key, duty_index, idx, state, attempt, "
                                "network_tries, under_way) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                 {alert.key, dutyIndex, i, JournalNumberState::nameOf(NumberState::Waiting)}))
            return false;
    }
    return true;
}

// An alarm acknowledged whose alerts have nothing left to send is done:
// only its history entries stay, until the member database has them.
bool StationJournal::forgetIfDone(QSqlQuery& query, const QString& alarmKey)
{
    if (!run(query,
             QStringLiteral("SELECT (SELECT acknowledged FROM alert WHERE alarm_key = ? AND duty_index = -1), "
                            "EXISTS (SELECT 1 FROM number WHERE alarm_key = ? AND state IN %1)")
                 .arg(kOpenStates),
             {alarmKey, alarmKey}) ||
        !query.next())
        return false;
    const bool done = query.value(0).toInt() == 1 && query.value(1).toInt() == 0;
    query.finish();
    if (!done)
        return true;
    return run(query, QStringLiteral("DELETE FROM number WHERE alarm_key = ?"), {alarmKey}) &&
           run(query, QStringLiteral("DELETE FROM alert WHERE alarm_key = ?"), {alarmKey});
}

bool StationJournal::recordAlarm(const Alert& alarm, bool queued, const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) {
        return insertAlert(query, alarm, -1, queued ? Alert::kNumberCount : 0) && appendEntry(query, entry);
    });
}

bool StationJournal::recordNotice(const Alert& notice)
{
    // Kept as an alert of one number that nobody acknowledges: done once
    // its number is.
    return commit([&](QSqlQuery& query) {
        return insertAlert(query, notice, -1, 1) &&
               run(query, QStringLiteral("UPDATE alert SET acknowledged = 1 WHERE alarm_key = ?"), {notice.key});
    });
}

bool StationJournal::recordRepeat(const Alert& alarm, const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) {
        return run(query, QStringLiteral("UPDATE alert SET repeats = ? WHERE alarm_key = ? AND duty_index = -1"),
                   {alarm.repeats, alarm.key}) &&
               appendEntry(query, entry);
    });
}

bool StationJournal::recordEscalation(const Alert& alarm, const QList<Alert>& duties, const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) {
        if (!run(query, QStringLiteral("UPDATE alert SET escalated_at = ? WHERE alarm_key = ? AND duty_index = -1"),
                 {timeText(alarm.escalatedAt), alarm.key}))
            return false;
        for (const Alert& duty : duties) {
            if (!insertAlert(query, duty, duty.dutyIndex, 1))
                return false;
        }
        return appendEntry(query, entry);
    });
}

bool StationJournal::recordAcknowledged(const Acknowledged& acknowledged)
{
    return commit([&](QSqlQuery& query) {
        for (const QString& key : acknowledged.alarmKeys) {
            // Its escalation SMS not under way are withdrawn with it: a
            // restart never sends "nobody acknowledged" after this commit.
            if (!run(query, QStringLiteral("UPDATE alert SET acknowledged = 1 WHERE alarm_key = ? AND duty_index = -1"),
                     {key}) ||
                !run(query,
                     QStringLiteral("UPDATE number SET state = ? WHERE alarm_key = ? AND duty_index >= 0 "
                                    "AND under_way = 0 AND state IN %1")
                         .arg(kOpenStates),
                     {JournalNumberState::nameOf(NumberState::Withdrawn), key}) ||
                !forgetIfDone(query, key))
                return false;
        }
        // The phone's message that acknowledged: handled in the same commit.
        for (const qint64 id : acknowledged.receivedIds) {
            if (!run(query, QStringLiteral("DELETE FROM received WHERE id = ?"), {id}))
                return false;
        }
        for (const HistoryWrite& entry : acknowledged.entries) {
            if (!appendEntry(query, entry))
                return false;
        }
        return true;
    });
}

bool StationJournal::recordAttemptStart(const Alert& alert, int index, int attempt)
{
    if (alert.isTest && !alert.isNotice)
        return true; // the operator's test message is not resumed
    // Not durable: lost in a power cut, the number is still not sent and goes
    // again at start, only without the mark that it may have left.
    return commit(
        [&](QSqlQuery& query) {
            return run(query,
                       QStringLiteral("UPDATE number SET state = ?, attempt = ?, under_way = 1, started_at = ? "
                                      "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                       {JournalNumberState::nameOf(NumberState::Sending), attempt,
                        timeText(QDateTime::currentDateTime()), alert.key, dutyIndexOf(alert), index});
        },
        false);
}

namespace {

QString partReceiptsOf(const NumberReport& number)
{
    QStringList receipts;
    for (const PartProgress& part : number.parts)
        receipts.append(part.sent ? (part.reference.isEmpty() ? QStringLiteral("?") : part.reference) : QString());
    return receipts.join(QLatin1Char(','));
}

} // namespace

bool StationJournal::recordParts(const Alert& alert, int index, const NumberReport& number)
{
    if (alert.isTest && !alert.isNotice)
        return true;
    return commit(
        [&](QSqlQuery& query) {
            return run(query,
                       QStringLiteral("UPDATE number SET concat_reference = ?, report_asked = ?, part_receipts = ? "
                                      "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                       {number.concatReference, number.reportAsked ? 1 : 0, partReceiptsOf(number), alert.key,
                        dutyIndexOf(alert), index});
        },
        false);
}

bool StationJournal::recordAttempt(const Alert& alert, int index, const NumberReport& number,
                                   const QList<SendQueue::AwaitedPart>& awaited, const HistoryWrite& entry)
{
    // A number found unusable when its alert was queued is found so again,
    // and recorded again, when a power cut loses this commit and the alert
    // is resumed: the alarm's own commit is the only one on its path that
    // waits for the disk.
    const bool judgedAtQueueing = number.attempt == 0 &&
                                  (number.state == NumberState::NoNumber || number.state == NumberState::WrongNumber);
    return commit([&](QSqlQuery& query) {
        const bool kept = !alert.isTest || alert.isNotice;
        if (kept &&
            !run(query,
                 QStringLiteral("UPDATE number SET state = ?, attempt = ?, network_tries = ?, under_way = 0, "
                                "concat_reference = ?, report_asked = ?, part_receipts = ? "
                                "WHERE alarm_key = ? AND duty_index = ? AND idx = ?"),
                 {JournalNumberState::nameOf(number.state), number.attempt, number.networkTries,
                  number.concatReference, number.reportAsked ? 1 : 0, partReceiptsOf(number), alert.key,
                  dutyIndexOf(alert), index}))
            return false;
        const QString now = timeText(QDateTime::currentDateTime());
        // Reports that never came are not awaited for ever, in a station that runs for months.
        if (!awaited.isEmpty() &&
            !run(query, QStringLiteral("DELETE FROM awaited WHERE sent_at < ?"),
                 {timeText(QDateTime::currentDateTime().addDays(-kAwaitedDays))}))
            return false;
        for (const SendQueue::AwaitedPart& part : awaited) {
            if (!run(query,
                     QStringLiteral("INSERT OR REPLACE INTO awaited (alarm_key, position, attempt, part, "
                                    "reference, number_key, sent_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {part.alarmKey, part.position, part.attempt, part.part, part.reference, part.numberKey, now}))
                return false;
        }
        return (!kept || !number.isFinal() || forgetIfDone(query, alert.key)) && appendEntry(query, entry);
    }, !judgedAtQueueing);
}

bool StationJournal::recordDelivery(const SendQueue::DeliveryMatch& match, const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) {
        const SendQueue::AwaitedPart& p = match.part;
        if (match.delivery != Delivery::Pending &&
            !run(query,
                 QStringLiteral("DELETE FROM awaited WHERE alarm_key = ? AND position = ? AND attempt = ? "
                                "AND part = ?"),
                 {p.alarmKey, p.position, p.attempt, p.part}))
            return false;
        return appendEntry(query, entry);
    });
}

bool StationJournal::append(const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) { return appendEntry(query, entry); });
}

QString StationJournal::inboxIdentity(const QString& pdu)
{
    // The whole PDU: originator, the centre's time stamp, the concatenation
    // reference and part, and the text. The same message read twice is the
    // same PDU, whichever command read it.
    const QByteArray plain = pdu.trimmed().toUpper().toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex());
}

StationJournal::Received StationJournal::keepReceived(const QString& pdu, const QDateTime& readAt)
{
    Received result;
    const QString identity = inboxIdentity(pdu);
    const bool kept = commit([&](QSqlQuery& query) {
        result = {};
        if (!run(query, QStringLiteral("DELETE FROM inbox_seen WHERE seen_at < ?"),
                 {timeText(readAt.addDays(-kInboxSeenDays))}) ||
            !run(query, QStringLiteral("SELECT 1 FROM inbox_seen WHERE identity = ?"), {identity}))
            return false;
        if (query.next()) {
            result.seenBefore = true;
            return true;
        }
        if (!run(query, QStringLiteral("INSERT INTO received (pdu, read_at) VALUES (?, ?)"), {pdu, timeText(readAt)}))
            return false;
        result.id = query.lastInsertId().toLongLong();
        return run(query, QStringLiteral("INSERT INTO inbox_seen (identity, seen_at) VALUES (?, ?)"),
                   {identity, timeText(readAt)});
    });
    result.kept = kept;
    return result;
}

QList<StationJournal::ReceivedPart> StationJournal::receivedParts()
{
    QList<ReceivedPart> parts;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!m_open || !run(query, QStringLiteral("SELECT id, pdu, read_at FROM received ORDER BY id"), {}))
        return parts;
    while (query.next())
        parts.append({query.value(0).toLongLong(), query.value(1).toString(), timeOf(query.value(2).toString())});
    return parts;
}

bool StationJournal::finishReceived(const QList<qint64>& ids, const HistoryWrite& entry)
{
    return commit([&](QSqlQuery& query) {
        for (const qint64 id : ids) {
            if (!run(query, QStringLiteral("DELETE FROM received WHERE id = ?"), {id}))
                return false;
        }
        return appendEntry(query, entry);
    });
}

bool StationJournal::keep(const QString& name, const QString& value)
{
    return keep(QList<QPair<QString, QString>>{{name, value}});
}

bool StationJournal::keep(const QList<QPair<QString, QString>>& values)
{
    return commit([&](QSqlQuery& query) {
        for (const auto& [name, value] : values) {
            if (!run(query, QStringLiteral("INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)"),
                     {QStringLiteral("kept ") + name, value}))
                return false;
        }
        return true;
    });
}

QString StationJournal::kept(const QString& name)
{
    QSqlQuery query(connection());
    return m_open && run(query, QStringLiteral("SELECT value FROM meta WHERE name = ?"), {QStringLiteral("kept ") + name}) &&
                   query.next()
               ? query.value(0).toString()
               : QString();
}

StationJournal::State StationJournal::readBack()
{
    State state;
    if (!m_open)
        return state;
    QSqlDatabase db = connection();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Reports that never came are not awaited for ever.
    run(query, QStringLiteral("DELETE FROM awaited WHERE sent_at < ?"),
        {timeText(QDateTime::currentDateTime().addDays(-kAwaitedDays))});

    struct Row {
        Alert alert;
        int dutyIndex;
        bool acknowledged;
    };
    QList<Row> rows;
    run(query, QStringLiteral("SELECT body, duty_index, acknowledged, repeats, escalated_at FROM alert ORDER BY seq"));
    while (query.next()) {
        Alert alert = alertOf(query.value(0).toString().toUtf8());
        alert.repeats = query.value(3).toInt();
        alert.escalatedAt = timeOf(query.value(4).toString());
        rows.append({alert, query.value(1).toInt(), query.value(2).toInt() == 1});
    }
    QSet<QString> acknowledged;
    for (const Row& row : rows) {
        if (row.dutyIndex == -1 && row.acknowledged)
            acknowledged.insert(row.alert.key);
    }
    // An acknowledged alarm's escalation SMS never go: one under way when
    // the program stopped is withdrawn too.
    for (const QString& key : std::as_const(acknowledged)) {
        run(query,
            QStringLiteral("UPDATE number SET state = ?, under_way = 0 WHERE alarm_key = ? AND duty_index >= 0 "
                           "AND (under_way = 1 OR state IN %1)")
                .arg(kOpenStates),
            {JournalNumberState::nameOf(NumberState::Withdrawn), key});
        forgetIfDone(query, key);
    }
    // Prepared once: a start may find thousands of alerts.
    QSqlQuery numbers(db);
    numbers.setForwardOnly(true);
    numbers.prepare(QStringLiteral("SELECT idx, state, attempt, network_tries, under_way, started_at, "
                                   "concat_reference, report_asked, part_receipts FROM number "
                                   "WHERE alarm_key = ? AND duty_index = ? ORDER BY idx"));
    for (const Row& row : rows) {
        if (row.dutyIndex == -1 && !row.acknowledged && !row.alert.isNotice)
            state.unacknowledged.append(row.alert);
        if (row.dutyIndex >= 0 && acknowledged.contains(row.alert.key))
            continue;
        numbers.bindValue(0, row.alert.key);
        numbers.bindValue(1, row.dutyIndex);
        numbers.exec();
        SendQueue::KeptAlert kept{row.alert, {}};
        for (SendQueue::KeptNumber& n : kept.numbers)
            n.state = NumberState::Unused; // until its row says otherwise
        bool open = false;
        while (numbers.next()) {
            const int index = numbers.value(0).toInt();
            if (index < 0 || index >= Alert::kNumberCount)
                continue;
            SendQueue::KeptNumber& n = kept.numbers[index];
            n.state = JournalNumberState::named(numbers.value(1).toString());
            n.attempt = numbers.value(2).toInt();
            n.networkTries = numbers.value(3).toInt();
            n.underWay = numbers.value(4).toInt() == 1;
            n.underWaySince = timeOf(numbers.value(5).toString());
            n.concatReference = numbers.value(6).isNull() ? -1 : numbers.value(6).toInt();
            n.reportAsked = numbers.value(7).toInt() == 1;
            if (!numbers.value(8).isNull())
                n.partReceipts = numbers.value(8).toString().split(QLatin1Char(','));
            open |= !NumberReport::isFinalState(n.state) || n.underWay;
            if (n.state == NumberState::Sent && !acknowledged.contains(row.alert.key) && !row.alert.isNotice)
                state.sent.append({row.alert.key, row.alert.number(index)});
        }
        if (open)
            state.queued.append(kept);
    }
    run(query, QStringLiteral("SELECT alarm_key, position, attempt, part, reference, number_key FROM awaited "
                              "ORDER BY sent_at, attempt, part"));
    while (query.next()) {
        state.awaited.append({query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt(),
                              query.value(3).toInt(), query.value(4).toString(), query.value(5).toString()});
    }
    return state;
}

QList<HistoryWrite> StationJournal::waiting(int limit)
{
    QList<HistoryWrite> writes;
    if (!m_open)
        return writes;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT id, entry FROM waiting ORDER BY id LIMIT ?"), {limit})) {
        setError(query.lastError().text());
        return writes;
    }
    while (query.next()) {
        HistoryWrite write = HistoryWrite::decode(query.value(1).toString().toUtf8());
        write.journalId = query.value(0).toLongLong();
        write.key = QStringLiteral("%1:%2").arg(m_id).arg(write.journalId);
        writes.append(write);
    }
    return writes;
}

bool StationJournal::remove(const QList<qint64>& journalIds)
{
    return commit(
        [&](QSqlQuery& query) {
            for (qint64 id : journalIds) {
                if (!run(query, QStringLiteral("DELETE FROM waiting WHERE id = ?"), {id}))
                    return false;
            }
            return true;
        },
        false);
}

void StationJournal::checkpoint()
{
    // Not at every call: the first commit after a checkpoint starts the log
    // afresh, which syncs its header once more.
    if (!m_open || QFileInfo(m_path + QStringLiteral("-wal")).size() < kCheckpointLogBytes)
        return;
    // Passive: copies what no reader still needs, and never waits for a writer.
    QSqlQuery(connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

bool StationJournal::refuse(const HistoryWrite& write, const QString& reason)
{
    return commit([&](QSqlQuery& query) {
        return run(query, QStringLiteral("INSERT INTO refused (entry, reason, refused_at) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(write.encode()), reason, timeText(QDateTime::currentDateTime())}) &&
               run(query, QStringLiteral("DELETE FROM waiting WHERE id = ?"), {write.journalId});
    });
}

int StationJournal::waitingCount()
{
    QSqlQuery query(connection());
    return m_open && query.exec(QStringLiteral("SELECT count(*) FROM waiting")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

int StationJournal::refusedCount()
{
    QSqlQuery query(connection());
    return m_open && query.exec(QStringLiteral("SELECT count(*) FROM refused")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

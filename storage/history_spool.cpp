/*
 * Stores history entries as JSON text in a SQLite file with two tables, waiting and refused. An
 * entry gets a row id when append inserts it, and waiting() decodes the rows in id order and puts
 * that id into spoolId. The same id later lets remove delete the row or refuse move it to the
 * other table. open must succeed first, because append, refuse, refusedCount and waiting give up
 * early while m_open is false. The opening thread works through m_connectionName, while append on
 * another thread goes through a connection made for that thread.
 */
#include "storage/history_spool.h"

#include "storage/private_files.h"

#include <QAtomicInt>
#include <QThread>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Gives each spool a connection name of its own, since Qt keeps connections in one table for the
// whole process and a repeated name would replace the earlier connection.
QAtomicInt connectionCounter;

// JSON has one kind of number: whole numbers are given back as whole
// numbers, so that integer columns receive integers.
QVariant valueOf(const QJsonValue& json)
{
    // A null comes back as a null of string type, which isNullValue recognises, so an entry that
    // is decoded and encoded again keeps its nulls.
    if (json.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (json.isDouble()) {
        const double number = json.toDouble();
        // The round trip through qint64 tells whole numbers from fractions: 3.0 becomes the
        // integer 3, while 2.5 would turn into 2, differs, and stays a double. A double that was
        // bound as 3.0 therefore also returns as an integer.
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    return json.toVariant();
}

// In Qt 6 a QVariant that holds a null QString does not count as null itself, so the string is
// looked at as well. An empty string that is not null stays an empty string.
bool isNullValue(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

// Writes an array with one object per statement, for example [{"binds":[5,null],"sql":"..."}].
// decode relies on the same two keys and on the order of the binds, and rows already in a file
// keep the old form if this one changes.
QByteArray encode(const HistoryWrite& write)
{
    QJsonArray statements;
    for (const HistoryWrite::Statement& s : write.statements) {
        QJsonArray binds;
        for (const QVariant& value : s.binds)
            binds.append(isNullValue(value) ? QJsonValue() : QJsonValue::fromVariant(value));
        statements.append(QJsonObject{{QStringLiteral("sql"), s.sql}, {QStringLiteral("binds"), binds}});
    }
    return QJsonDocument(statements).toJson(QJsonDocument::Compact);
}

// Text that does not parse as a JSON array gives an entry without statements, which still carries
// its spoolId.
HistoryWrite decode(const QByteArray& text, qint64 spoolId)
{
    HistoryWrite write;
    write.spoolId = spoolId;
    for (const QJsonValue& s : QJsonDocument::fromJson(text).array()) {
        HistoryWrite::Statement statement;
        statement.sql = s[QStringLiteral("sql")].toString();
        for (const QJsonValue& value : s[QStringLiteral("binds")].toArray())
            statement.binds.append(valueOf(value));
        write.statements.append(statement);
    }
    return write;
}

} // namespace

HistorySpool::HistorySpool()
    : m_connectionName(QStringLiteral("history-spool-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

HistorySpool::~HistorySpool()
{
    for (const QString& name : std::as_const(m_threadConnections))
        QSqlDatabase::removeDatabase(name);
    // Without a call to open there is no connection under this name, and nothing to close.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool HistorySpool::open(const QString& path)
{
    m_path = path;
    // Later calls compare against this thread to choose the connection and to decide whether
    // m_lastError may be written.
    m_openedOn = QThread::currentThread();
    PrivateFiles::prepareFile(path); // the driver says why, when it cannot
    if (!QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName).setDatabaseName(path);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    // The chain stops at the first failure, so m_open is true only when the file opened and both
    // tables exist. AUTOINCREMENT keeps SQLite from giving the id of a deleted row to a newer
    // entry, so ids keep the order of arrival.
    m_open = db.open() &&
             query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS waiting ("
                                       "id INTEGER PRIMARY KEY AUTOINCREMENT, entry TEXT NOT NULL)")) &&
             query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS refused ("
                                       "id INTEGER PRIMARY KEY AUTOINCREMENT, entry TEXT NOT NULL, "
                                       "reason TEXT, refused_at TEXT)"));
    if (!m_open)
        m_lastError = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
    // Each entry is its own small commit; the log makes that cheap.
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // With the write-ahead log, NORMAL does not sync at each commit: a power cut can take back the
    // latest commits but leaves the file consistent. The journal mode is stored in the file,
    // whereas this setting holds for this connection only.
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return m_open;
}

QSqlDatabase HistorySpool::connectionOfThisThread()
{
    // A connection belongs to the thread that made it: each recording thread
    // has its own, the file's lock keeps their commits apart.
    if (QThread::currentThread() == m_openedOn)
        return QSqlDatabase::database(m_connectionName, false);
    // The spool's own name is part of this one, so two spools used from one thread do not share a
    // connection.
    const QString name = QStringLiteral("%1-thread-%2")
                             .arg(m_connectionName)
                             .arg(quintptr(QThread::currentThreadId()));
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        // A commit of another thread may hold the file's lock, so a statement here waits up to two
        // seconds for it before it fails.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        db.open();
        // Several threads may add their first connection at once, and the destructor needs each
        // name to remove them.
        QMutexLocker lock(&m_threadsMutex);
        m_threadConnections.append(name);
    }
    return QSqlDatabase::database(name, false);
}

std::optional<qint64> HistorySpool::append(const HistoryWrite& write)
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(connectionOfThisThread());
    query.prepare(QStringLiteral("INSERT INTO waiting (entry) VALUES (?)"));
    query.addBindValue(QString::fromUtf8(encode(write)));
    if (!query.exec()) {
        // m_lastError has no lock, so only the opening thread writes it. Another thread learns of
        // the failure from the empty result alone.
        if (QThread::currentThread() == m_openedOn)
            m_lastError = query.lastError().text();
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

// True means that the statement ran: an id that is no longer in the table also gives true.
bool HistorySpool::remove(qint64 spoolId)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("DELETE FROM waiting WHERE id = ?"));
    query.addBindValue(spoolId);
    if (query.exec())
        return true;
    m_lastError = query.lastError().text();
    return false;
}

bool HistorySpool::refuse(const HistoryWrite& write, const QString& reason)
{
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The insert into refused and the delete from waiting are committed together, so a failure
    // between them neither loses the entry nor leaves it in both tables.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO refused (entry, reason, refused_at) VALUES (?, ?, ?)"));
    query.addBindValue(QString::fromUtf8(encode(write)));
    query.addBindValue(reason);
    query.addBindValue(QDateTime::currentDateTime().toString(Qt::ISODate));
    bool kept = query.exec();
    // An entry with spoolId 0 never had a row in waiting, so it is only added to refused.
    if (kept && write.spoolId) {
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM waiting WHERE id = ?"));
        remove.addBindValue(write.spoolId);
        kept = remove.exec();
    }
    if (!kept || !db.commit()) {
        m_lastError = query.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

int HistorySpool::refusedCount()
{
    if (!m_open)
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM refused")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

// An empty list can also mean that the file is not open or that the query failed. The rows stay in
// the table until remove or refuse takes them out.
QList<HistoryWrite> HistorySpool::waiting()
{
    QList<HistoryWrite> writes;
    if (!m_open)
        return writes;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT id, entry FROM waiting ORDER BY id"))) {
        m_lastError = query.lastError().text();
        return writes;
    }
    while (query.next())
        writes.append(decode(query.value(1).toString().toUtf8(), query.value(0).toLongLong()));
    return writes;
}

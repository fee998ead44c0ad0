/*
 * Stores history writes, each a list of SQL statements with their bound values, as JSON rows in a
 * SQLite table. append() encodes a write and returns its row id, waiting() decodes the rows in id
 * order with that id as spoolId, and remove() deletes a row by it. open() has to succeed first.
 * The JSON round trip must keep nulls and whole numbers as they were, which valueOf() and
 * isNullValue() see to.
 */
#include "platform/history_spool.h"

#include <QAtomicInt>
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

// Gives each spool a connection name of its own, since Qt keeps connections in one list by name.
QAtomicInt connectionCounter;

// JSON has one kind of number: whole numbers are given back as whole
// numbers, so that integer columns receive integers.
QVariant valueOf(const QJsonValue& json)
{
    // A null string variant, so that the column receives NULL and not an empty text.
    if (json.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (json.isDouble()) {
        const double number = json.toDouble();
        // 3.0 survives the round trip through qint64 and comes back as the integer 3; 2.5 does not
        // and stays a double.
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    return json.toVariant();
}

bool isNullValue(const QVariant& value)
{
    // In Qt 6 a QVariant holding a null QString does not itself count as null, so the string is
    // asked as well.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

QByteArray encode(const HistoryWrite& write)
{
    QJsonArray statements;
    for (const HistoryWrite::Statement& s : write.statements) {
        QJsonArray binds;
        // Null goes out as JSON null and an empty string as "", which keeps the two apart when
        // read back.
        for (const QVariant& value : s.binds)
            binds.append(isNullValue(value) ? QJsonValue() : QJsonValue::fromVariant(value));
        statements.append(QJsonObject{{QStringLiteral("sql"), s.sql}, {QStringLiteral("binds"), binds}});
    }
    return QJsonDocument(statements).toJson(QJsonDocument::Compact);
}

HistoryWrite decode(const QByteArray& text, qint64 spoolId)
{
    HistoryWrite write;
    write.spoolId = spoolId;
    // Text that is not a JSON array yields a write with no statements, still carrying its spoolId.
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
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // false keeps Qt from opening the connection just to close it. The handle is a temporary and
    // is gone before removeDatabase(), which warns about connections still in use.
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool HistorySpool::open(const QString& path)
{
    m_path = path;
    // SQLite creates the file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName).setDatabaseName(path);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    m_open = db.open() &&
             query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS waiting ("
                                       "id INTEGER PRIMARY KEY AUTOINCREMENT, entry TEXT NOT NULL)"));
    // The query's error is used when the table could not be made, the connection's when the file
    // did not open.
    if (!m_open)
        m_lastError = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
    // Each entry is its own small commit; the log makes that cheap.
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return m_open;
}

std::optional<qint64> HistorySpool::append(const HistoryWrite& write)
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("INSERT INTO waiting (entry) VALUES (?)"));
    query.addBindValue(QString::fromUtf8(encode(write)));
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return std::nullopt;
    }
    // The id SQLite gave the new row; the caller needs it for remove().
    return query.lastInsertId().toLongLong();
}

bool HistorySpool::remove(qint64 spoolId)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("DELETE FROM waiting WHERE id = ?"));
    query.addBindValue(spoolId);
    // Deleting an id that is no longer there also succeeds, so a repeated call does no harm.
    if (query.exec())
        return true;
    m_lastError = query.lastError().text();
    return false;
}

QList<HistoryWrite> HistorySpool::waiting()
{
    QList<HistoryWrite> writes;
    if (!m_open)
        return writes;
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    // AUTOINCREMENT gives each new row a higher id than earlier ones, so id order is the order of
    // append().
    if (!query.exec(QStringLiteral("SELECT id, entry FROM waiting ORDER BY id"))) {
        m_lastError = query.lastError().text();
        return writes;
    }
    while (query.next())
        writes.append(decode(query.value(1).toString().toUtf8(), query.value(0).toLongLong()));
    return writes;
}

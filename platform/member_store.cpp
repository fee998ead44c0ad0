#include "platform/member_store.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sms_1 ("
    "\"id room\" TEXT, \"name\" TEXT, \"sername\" TEXT, \"phone1\" TEXT, "
    "\"phone2\" TEXT, \"phone3\" TEXT, \"data sms\" TEXT)");
const QString kSelectAll = QStringLiteral(
    "SELECT rowid, \"id room\", \"name\", \"sername\", \"phone1\", \"phone2\", \"phone3\", "
    "\"data sms\" FROM sms_1 ORDER BY rowid");
const QString kInsert = QStringLiteral(
    "INSERT INTO sms_1 (\"id room\", \"name\", \"sername\", \"phone1\", \"phone2\", \"phone3\", "
    "\"data sms\") VALUES (?, ?, ?, ?, ?, ?, ?)");
const QString kUpdate = QStringLiteral(
    "UPDATE sms_1 SET \"id room\" = ?, \"name\" = ?, \"sername\" = ?, \"phone1\" = ?, "
    "\"phone2\" = ?, \"phone3\" = ?, \"data sms\" = ? WHERE rowid = ?");
const QString kDelete = QStringLiteral("DELETE FROM sms_1 WHERE rowid = ?");

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QAtomicInt connectionCounter;

bool looksLikeOtherFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return false; // the driver will report why it cannot be opened
    return file.read(kSqliteHeader.size()) != kSqliteHeader;
}

void bindRecord(QSqlQuery& query, const MemberRecord& r)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        query.addBindValue(r.field(i));
}

} // namespace

MemberStore::MemberStore()
    : m_connectionName(QStringLiteral("members-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

MemberStore::~MemberStore() { close(); }

bool MemberStore::open(const QString& path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder"), info.absolutePath());
    if (looksLikeOtherFile(path))
        return fail(QStringLiteral("not a SQLite database"), QStringLiteral("file left untouched"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(QStringLiteral("cannot open"), db.lastError().text());
    return ensureTable();
}

void MemberStore::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool MemberStore::ensureTable()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    if (!query.exec(kCreateTable))
        return fail(QStringLiteral("cannot create table sms_1"), query.lastError().text());
    return true;
}

std::optional<QVector<StoredMember>> MemberStore::loadAll()
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.setForwardOnly(true);
    if (!query.exec(kSelectAll)) {
        fail(QStringLiteral("cannot read table sms_1"), query.lastError().text());
        return std::nullopt;
    }
    QVector<StoredMember> rows;
    while (query.next()) {
        StoredMember row;
        row.rowId = query.value(0).toLongLong();
        MemberRecord& r = row.record;
        r.room = query.value(1).toString();
        r.name = query.value(2).toString();
        r.surname = query.value(3).toString();
        r.phone1 = query.value(4).toString();
        r.phone2 = query.value(5).toString();
        r.phone3 = query.value(6).toString();
        r.message = query.value(7).toString();
        rows.append(row);
    }
    return rows;
}

std::optional<qint64> MemberStore::insert(const MemberRecord& record)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kInsert);
    bindRecord(query, record);
    if (!query.exec()) {
        fail(QStringLiteral("the record was not stored"), query.lastError().text());
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

bool MemberStore::update(qint64 rowId, const MemberRecord& record)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kUpdate);
    bindRecord(query, record);
    query.addBindValue(rowId);
    if (!query.exec())
        return fail(QStringLiteral("the record was not stored"), query.lastError().text());
    if (query.numRowsAffected() != 1)
        return fail(QStringLiteral("the record was not stored"),
                    QStringLiteral("it is no longer in the table"));
    return true;
}

bool MemberStore::remove(qint64 rowId)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName));
    query.prepare(kDelete);
    query.addBindValue(rowId);
    if (!query.exec())
        return fail(QStringLiteral("the record was not deleted"), query.lastError().text());
    return true;
}

bool MemberStore::fail(const QString& what, const QString& reason)
{
    m_lastError = QStringLiteral("%1: %2 (%3)").arg(m_path, what, reason);
    return false;
}

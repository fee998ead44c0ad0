/*
 * Keeps the last members read in a SQLite table, so that they can be loaded again from the file.
 * save replaces the whole table and change replaces single rows, both through writeCopy, which
 * does the work in one transaction. A write that fails part way is rolled back and leaves the
 * earlier rows as they were. Each call opens its own connection through withConnection and shares
 * none with other calls.
 */
#include "storage/member_copy.h"

#include "storage/private_files.h"

#include "storage/member_row.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// A connection for the one call: the copy is written seldom, when the
// members changed, and read once at most, at a start without the server.
template <typename Use>
auto withConnection(const QString& path, Use use)
{
    // The random name keeps calls that overlap on different threads from replacing each other's
    // connection.
    const QString name = QStringLiteral("member-copy-") + QUuid::createUuid().toString(QUuid::Id128);
    // Stays empty when the file cannot be opened, which callers can tell from a use that ran and
    // reported failure.
    std::optional<decltype(use(std::declval<QSqlDatabase&>()))> result;
    {
        // The inner scope ends this handle before removeDatabase, which needs the connection to be
        // out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open())
            result = use(db);
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// A table that already exists is left as it is, so a change to these columns does not reach a copy
// already on disk. insertRows fills them by position and must keep the same order.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS members_last_read (row_id INTEGER, \"id room\" TEXT, "
    "\"name\" TEXT, \"sername\" TEXT, \"phone1\" TEXT, \"phone2\" TEXT, \"phone3\" TEXT, "
    "\"data sms\" TEXT)");
// Serves the deletes by row_id and the order in load. It is not unique, so the table itself does
// not stop a row_id from appearing twice.
const QString kCreateIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS members_last_read_row ON members_last_read (row_id)");

} // namespace

namespace {

// The statement is prepared once and bound anew for each row: the row id first, then the record's
// fields by index, eight values in all. No rows at all counts as success.
bool insertRows(QSqlQuery& query, const QVector<StoredMember>& rows)
{
    query.prepare(QStringLiteral("INSERT INTO members_last_read VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const StoredMember& row : rows) {
        query.addBindValue(row.rowId);
        for (int i = 0; i < MemberRecord::kFieldCount; ++i)
            query.addBindValue(row.record.field(i));
        if (!query.exec())
            return false;
    }
    return true;
}

bool removeRows(QSqlQuery& query, const QVector<qint64>& rowIds)
{
    query.prepare(QStringLiteral("DELETE FROM members_last_read WHERE row_id = ?"));
    for (const qint64 rowId : rowIds) {
        query.addBindValue(rowId);
        if (!query.exec())
            return false;
    }
    return true;
}

// Runs write in one transaction on the copy, made ready first.
template <typename Write>
bool writeCopy(const QString& path, Write write)
{
    // The file is prepared before SQLite gets to open it, and nothing is written when that fails.
    if (!PrivateFiles::prepareFile(path))
        return false;
    return withConnection(path, [&write](QSqlDatabase& db) {
               QSqlQuery query(db);
               if (!query.exec(kCreate) || !query.exec(kCreateIndex) || !db.transaction())
                   return false;
               if (!write(query)) {
                   db.rollback();
                   return false;
               }
               return db.commit();
           })
        .value_or(false);
}

} // namespace

bool MemberCopy::save(const QVector<StoredMember>& rows) const
{
    return isUsed() && writeCopy(m_path, [&rows](QSqlQuery& query) {
               return query.exec(QStringLiteral("DELETE FROM members_last_read")) && insertRows(query, rows);
           });
}

// Changed rows are deleted and inserted again, since a plain insert would leave the old version
// beside the new one. With row 7 changed and row 9 gone, 7 and 9 are deleted and 7 is inserted.
bool MemberCopy::change(const QVector<StoredMember>& changed, const QVector<qint64>& gone) const
{
    QVector<qint64> replaced = gone;
    for (const StoredMember& row : changed)
        replaced.append(row.rowId);
    return isUsed() && writeCopy(m_path, [&](QSqlQuery& query) {
               return removeRows(query, replaced) && insertRows(query, changed);
           });
}

std::optional<QVector<StoredMember>> MemberCopy::load() const
{
    // SQLite would create a missing file on opening, so its existence is checked first.
    if (!isUsed() || !QFileInfo::exists(m_path))
        return std::nullopt;
    auto rows = withConnection(m_path, [](QSqlDatabase& db) -> std::optional<QVector<StoredMember>> {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT * FROM members_last_read ORDER BY row_id")))
            return std::nullopt;
        QVector<StoredMember> rows;
        while (query.next())
            rows.append(storedMemberFrom(query));
        return rows;
    });
    // There are two layers: the outer one is empty when the file did not open, the inner one when
    // the query failed. Both become nullopt, while an empty table gives an empty list.
    return rows ? *rows : std::nullopt;
}

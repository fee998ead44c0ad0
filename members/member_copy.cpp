#include "members/member_copy.h"

#include "database/database_address.h"
#include "database/named_connection.h"
#include "database/private_files.h"

#include "members/member_row.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A connection for the one call: the copy is written when the members
// changed, and read once at most, at a start without the server.
template <typename Use>
auto withConnection(const QString& path, Use use)
{
    NamedConnection connection(QStringLiteral("member-copy"));
    // Stays empty when the database does not open, which a caller can tell from a use that ran and
    // returned false.
    std::optional<decltype(use(std::declval<QSqlDatabase&>()))> result;
    QSqlDatabase db = connection.add(DatabaseAddress::ofFile(path));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    if (db.open())
        result = use(db);
    db = QSqlDatabase(); // let go before the connection is removed
    return result;
}

// The order of the columns matters: insertRows() binds by position and load() reads SELECT * by
// position. row_id is not unique here, so change() replaces a row by deleting it before inserting
// it.
const QString kCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS members_last_read (row_id INTEGER, \"id room\" TEXT, "
    "\"name\" TEXT, \"sername\" TEXT, \"phone1\" TEXT, \"phone2\" TEXT, \"phone3\" TEXT, "
    "\"data sms\" TEXT)");
const QString kCreateIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS members_last_read_row ON members_last_read (row_id)");

QString copyPathNamed(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("members last read %1.sqlite").arg(name));
}

// Earlier versions left the blanks of a database's name in its copy's name:
// such a copy is taken over under the name it has now.
void adoptCopyOfEarlierVersion(const DatabaseAddress& address)
{
    const auto keepingBlanks = [](const QString& name) {
        QStringList words = name.split(QLatin1Char(' '));
        for (QString& word : words)
            word = PrivateFiles::fileNamePart(word);
        return words.join(QLatin1Char(' '));
    };
    const QString earlier = copyPathNamed(QStringLiteral("%1 %2 %3")
                                              .arg(keepingBlanks(address.host))
                                              .arg(address.port)
                                              .arg(keepingBlanks(address.databaseName)));
    const QString now = MemberCopy::pathFor(address);
    // A copy already under the present name wins and the earlier one stays where it is. If the
    // renaming fails, load() finds no file and returns nothing.
    if (earlier != now && !QFile::exists(now) && QFile::exists(earlier))
        QFile::rename(earlier, now);
}

// Prepared once and run for each row with eight values, the identity and seven fields; Qt starts
// the positional binding again after each exec().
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

// An identity the table lacks deletes nothing and is no failure.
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
    if (!PrivateFiles::prepareFile(path))
        return false;
    return withConnection(path, [&write](QSqlDatabase& db) {
               QSqlQuery query(db);
               // The table and index are made before the transaction begins, so a rollback undoes
               // only what write did.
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

QString MemberCopy::pathFor(const DatabaseAddress& address)
{
    return copyPathNamed(QStringLiteral("%1 %2 %3")
                             .arg(PrivateFiles::fileNamePart(address.host))
                             .arg(address.port)
                             .arg(PrivateFiles::fileNamePart(address.databaseName)));
}

MemberCopy MemberCopy::ofServer(const DatabaseAddress& address)
{
    adoptCopyOfEarlierVersion(address);
    return MemberCopy(pathFor(address));
}

bool MemberCopy::save(const QVector<StoredMember>& rows) const
{
    // Deleting and inserting share the transaction: if a row fails halfway, the file still holds
    // the list it had.
    return isUsed() && writeCopy(m_path, [&rows](QSqlQuery& query) {
               return query.exec(QStringLiteral("DELETE FROM members_last_read")) && insertRows(query, rows);
           });
}

bool MemberCopy::change(const QVector<StoredMember>& changed, const QVector<qint64>& gone) const
{
    // With changed rows 4 and 9 and gone row 7, the rows 7, 4 and 9 are deleted, then 4 and 9
    // inserted. Each identity may stand in changed only once, or it would be inserted twice.
    QVector<qint64> replaced = gone;
    for (const StoredMember& row : changed)
        replaced.append(row.rowId);
    return isUsed() && writeCopy(m_path, [&](QSqlQuery& query) {
               return removeRows(query, replaced) && insertRows(query, changed);
           });
}

std::optional<QVector<StoredMember>> MemberCopy::load() const
{
    // Checked first because SQLite would create the file on opening. No file gives nothing, while
    // a file without rows gives an empty list.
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
    // The outer optional is empty when the file did not open, the inner one when the query failed;
    // both become nothing.
    return rows ? *rows : std::nullopt;
}

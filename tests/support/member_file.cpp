/*
 * Builds and reads the SQLite member database that tests run against, in a file inside m_dir.
 * create makes and fills the table sms_1, execute changes it with any SQL, and read gives back
 * what it holds. Each call opens and closes its own connection, so none stays open on the file
 * between calls. A failure to open, create or fill ends the whole test program through qFatal.
 */
#include "support/member_file.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

// Runs fn with a connection of its own, closed again at once.
template <typename Fn>
void withConnection(const QString& path, Fn fn)
{
    const QString name = QUuid::createUuid().toString();
    {
        // fn's queries and this handle must be gone before removeDatabase, hence the inner scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open test database: %s", qPrintable(db.lastError().text()));
        fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

MemberFile::MemberFile() : m_path(m_dir.filePath(QStringLiteral("database sms.sqlite"))) {}

MemberRecord MemberFile::member(const QString& room, const QString& name, const QString& phone1,
                                const QString& phone2, const QString& phone3,
                                const QString& message)
{
    // The order is that of the table's columns; the surname is the same for every member.
    return {room, name, QStringLiteral("Jaidee"), phone1, phone2, phone3, message};
}

void MemberFile::execute(const QString& sql) const
{
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("test SQL failed: %s", qPrintable(q.lastError().text()));
    });
}

// columnType replaces each %1, so all seven columns get the same type. The table must not exist
// yet: a second create on the same file ends the program.
void MemberFile::create(const QVector<MemberRecord>& records, const QString& columnType)
{
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const QString create =
            QStringLiteral("CREATE TABLE sms_1 (\"id room\" %1, \"name\" %1, \"sername\" %1, "
                           "\"phone1\" %1, \"phone2\" %1, \"phone3\" %1, \"data sms\" %1)")
                .arg(columnType);
        if (!q.exec(create))
            qFatal("cannot create test table: %s", qPrintable(q.lastError().text()));
        // One transaction for all rows spares a commit to disk for each of them.
        db.transaction();
        for (const MemberRecord& r : records) {
            q.prepare(QStringLiteral("INSERT INTO sms_1 VALUES (?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < MemberRecord::kFieldCount; ++i)
                q.addBindValue(r.field(i));
            if (!q.exec())
                qFatal("cannot fill test table: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    });
}

// The order by rowid gives the records in the order in which create inserted them. The columns are
// read by position, as MemberRecord lists its fields.
QVector<MemberRecord> MemberFile::read() const
{
    QVector<MemberRecord> records;
    withConnection(m_path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT * FROM sms_1 ORDER BY rowid"));
        while (q.next()) {
            records.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                            q.value(6).toString()});
        }
    });
    return records;
}

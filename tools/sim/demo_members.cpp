/*
 * Creates the table if it is missing and inserts the fixed rows through a named SQLite connection
 * of its own, which is removed again before returning.
 */
#include "demo_members.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {
const QString kConnection = QStringLiteral("demo members");

// Fields stand in the column order of the table, since they are bound by position. "--" is stored
// as that text, not as NULL.
const QList<QStringList> kMembers = {
    {"3108", "สมชาย", "ใจดี", "0812345678", "0898765432", "0191234567",
     "มีผู้บุกรุกห้อง 3108 กรุณาตรวจสอบด่วน"},
    {"1205", "สมหญิง", "รักชาติ", "0811112222", "--", "0191234567", "Emergency"},
    {"0312", "Somsak", "Wongdee", "0861111111", "0862222222", "0191234567",
     "Intruder alarm in room 312, please check"},
    {"2001", "ผู้เช่า ชั้น 20", "--", "--", "--", "0191234567", "Emergency"},
};
} // namespace

bool writeDemoMembers(const QString& path)
{
    bool written = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            written = query.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS sms_1 (\"id room\" TEXT, \"name\" TEXT, \"sername\" TEXT, "
                "\"phone1\" TEXT, \"phone2\" TEXT, \"phone3\" TEXT, \"data sms\" TEXT)"));
            query.prepare(QStringLiteral("INSERT INTO sms_1 VALUES (?, ?, ?, ?, ?, ?, ?)"));
            for (const QStringList& member : kMembers) {
                for (const QString& field : member)
                    query.addBindValue(field);
                // After one failure the remaining inserts are skipped and the result stays false.
                // Rows are added on every call, so a second run on the same file doubles them.
                written = written && query.exec();
            }
            db.close();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery on the connection alive here, which is why both live
    // in the inner block.
    QSqlDatabase::removeDatabase(kConnection);
    return written;
}

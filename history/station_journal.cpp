#include "history/station_journal.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool StationJournal::open(const QString& path, const QString& oldSpoolPath)
{
    const bool opened = m_file.open(path, [](QSqlDatabase& db, QSqlQuery& query) {
        return HistoryOutbox::prepare(db, query) && AlertJournal::prepare(db, query) &&
               InboxJournal::prepare(db, query) && EventJournal::prepare(db, query);
    });
    if (opened && !oldSpoolPath.isEmpty() && QFile::exists(oldSpoolPath))
        m_outbox.takeOver(oldSpoolPath);
    return opened;
}

bool StationJournal::inspect(const QString& path, QString* verdict)
{
    // Calls running at once on two threads each get a connection name of their own.
    static QAtomicInt inspections;
    const QString name = QStringLiteral("journal-inspect-%1").arg(inspections.fetchAndAddRelaxed(1));
    bool sound = false;
    {
        // The database and query objects must be gone before removeDatabase, hence the inner
        // block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only also makes a missing file an error instead of creating it.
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

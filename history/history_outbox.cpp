#include "history/history_outbox.h"

#include "history/journal_file.h"
#include "history/journal_sql.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using JournalSql::run;

bool HistoryOutbox::prepare(QSqlDatabase&, QSqlQuery& query)
{
    // AUTOINCREMENT keeps SQLite from giving a deleted row's id to a new entry. The ids are part
    // of the keys, so a reused one would make a new entry look already written.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS waiting (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "entry TEXT NOT NULL)")) &&
           query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS refused (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "entry TEXT NOT NULL, reason TEXT, refused_at TEXT)"));
}

bool HistoryOutbox::appendIn(QSqlQuery& query, const HistoryWrite& entry)
{
    if (entry.isEmpty())
        return true;
    return run(query, QStringLiteral("INSERT INTO waiting (entry) VALUES (?)"), {QString::fromUtf8(entry.encode())});
}

bool HistoryOutbox::append(const HistoryWrite& entry)
{
    return m_file.commit([&](QSqlQuery& query) { return appendIn(query, entry); });
}

QList<HistoryWrite> HistoryOutbox::waiting(int limit)
{
    QList<HistoryWrite> writes;
    if (!m_file.isOpen())
        return writes;
    QSqlQuery query(m_file.connection());
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT id, entry FROM waiting ORDER BY id LIMIT ?"), {limit})) {
        m_file.setError(query.lastError().text());
        return writes;
    }
    while (query.next()) {
        HistoryWrite write = HistoryWrite::decode(query.value(1).toString().toUtf8());
        write.journalId = query.value(0).toLongLong();
        if (write.key.isEmpty())
            write.key = QStringLiteral("%1:%2").arg(m_file.id()).arg(write.journalId);
        writes.append(write);
    }
    return writes;
}

bool HistoryOutbox::remove(const QList<qint64>& journalIds)
{
    return m_file.commit(
        [&](QSqlQuery& query) {
            for (qint64 id : journalIds) {
                if (!run(query, QStringLiteral("DELETE FROM waiting WHERE id = ?"), {id}))
                    return false;
            }
            return true;
        },
        false);
}

bool HistoryOutbox::refuse(const HistoryWrite& write, const QString& reason)
{
    return m_file.commit([&](QSqlQuery& query) {
        // Copy and deletion share one commit, so the entry is not lost between the tables. The
        // journalId must be the one waiting() gave.
        return run(query, QStringLiteral("INSERT INTO refused (entry, reason, refused_at) VALUES (?, ?, ?)"),
                   {QString::fromUtf8(write.encode()), reason, JournalSql::timeText(QDateTime::currentDateTime())}) &&
               run(query, QStringLiteral("DELETE FROM waiting WHERE id = ?"), {write.journalId});
    });
}

int HistoryOutbox::waitingCount()
{
    QSqlQuery query(m_file.connection());
    return m_file.isOpen() && query.exec(QStringLiteral("SELECT count(*) FROM waiting")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

int HistoryOutbox::refusedCount()
{
    QSqlQuery query(m_file.connection());
    return m_file.isOpen() && query.exec(QStringLiteral("SELECT count(*) FROM refused")) && query.next()
               ? query.value(0).toInt()
               : 0;
}

bool HistoryOutbox::takeOver(const QString& oldSpoolPath)
{
    // The waiting file of an earlier version has the same two tables.
    QSqlQuery query(m_file.connection());
    const bool taken =
        run(query, QStringLiteral("ATTACH DATABASE ? AS old"), {oldSpoolPath}) &&
        m_file.commit([](QSqlQuery& q) {
            // The old ids are not copied: the rows get new ones here, in the old order.
            return q.exec(QStringLiteral("INSERT INTO waiting (entry) SELECT entry FROM old.waiting ORDER BY id")) &&
                   q.exec(QStringLiteral("INSERT INTO refused (entry, reason, refused_at) "
                                         "SELECT entry, reason, refused_at FROM old.refused ORDER BY id"));
        });
    // Detached after a failure too, so that the name is free for another try, and before the file
    // is removed.
    query.exec(QStringLiteral("DETACH DATABASE old"));
    if (!taken)
        return false;
    // Reached only once the copy is committed, so a failure leaves the old file in place. SQLite's
    // side files go with it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(oldSpoolPath + suffix);
    return true;
}

/*
 * Holds received PDUs in the journal until they are handled, and recognises one that was taken
 * before. keep stores a PDU together with its hash, unhandled lists what waits, and finish removes
 * handled messages while adding their history entry. The hashes outlive the messages, so a PDU
 * read again after it was handled is still known. prepare has to create both tables before the
 * rest can work.
 */
#include "history/inbox_journal.h"

#include "history/history_outbox.h"
#include "history/journal_file.h"
#include "history/journal_sql.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QVariant>

using JournalSql::run;
using JournalSql::timeText;

// AUTOINCREMENT keeps ids from being used again, so an old id given to finish cannot delete a
// newer message.
bool InboxJournal::prepare(QSqlDatabase&, QSqlQuery& query)
{
    // Messages read from the modem and not yet handled: the modem's copy is
    // deleted once they are here.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS received (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "pdu TEXT NOT NULL, read_at TEXT NOT NULL)")) &&
           query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS inbox_seen (identity TEXT PRIMARY KEY, "
                                     "seen_at TEXT NOT NULL)"));
}

QString InboxJournal::identity(const QString& pdu)
{
    // The same message read twice is the same PDU, whichever command read it.
    const QByteArray plain = pdu.trimmed().toUpper().toLatin1();
    // Case and surrounding white space do not count: "07ab" with a line end and "07AB" give the
    // same hash.
    return QString::fromLatin1(QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex());
}

InboxJournal::Received InboxJournal::keep(const QString& pdu, const QDateTime& readAt)
{
    Received result;
    const QString seen = identity(pdu);
    const bool kept = m_file.commit([&](QSqlQuery& query) {
        result = {};
        // Old hashes go before the lookup, so a PDU last stored more than kInboxSeenDays before
        // readAt counts as new. The times are compared as text, which relies on timeText sorting
        // in time order.
        if (!run(query, QStringLiteral("DELETE FROM inbox_seen WHERE seen_at < ?"),
                 {timeText(readAt.addDays(-kInboxSeenDays))}) ||
            !run(query, QStringLiteral("SELECT 1 FROM inbox_seen WHERE identity = ?"), {seen}))
            return false;
        // A repeat is a success, not a failure: nothing is inserted and id stays unset, so callers
        // tell it by seenBefore.
        if (query.next()) {
            result.seenBefore = true;
            return true;
        }
        if (!run(query, QStringLiteral("INSERT INTO received (pdu, read_at) VALUES (?, ?)"), {pdu, timeText(readAt)}))
            return false;
        // Taken before the next insert, which would replace it with the id of the inbox_seen row.
        result.id = query.lastInsertId().toLongLong();
        return run(query, QStringLiteral("INSERT INTO inbox_seen (identity, seen_at) VALUES (?, ?)"),
                   {seen, timeText(readAt)});
    });
    result.kept = kept;
    return result;
}

QList<InboxJournal::Part> InboxJournal::unhandled()
{
    QList<Part> parts;
    QSqlQuery query(m_file.connection());
    query.setForwardOnly(true);
    if (!m_file.isOpen() || !run(query, QStringLiteral("SELECT id, pdu, read_at FROM received ORDER BY id")))
        return parts;
    while (query.next())
        parts.append({query.value(0).toLongLong(), query.value(1).toString(),
                      JournalSql::timeOf(query.value(2).toString())});
    return parts;
}

// Works within the caller's transaction and stops at the first failure. An id no longer there
// deletes nothing and is no error.
bool InboxJournal::finishIn(QSqlQuery& query, const QList<qint64>& ids)
{
    for (const qint64 id : ids) {
        if (!run(query, QStringLiteral("DELETE FROM received WHERE id = ?"), {id}))
            return false;
    }
    return true;
}

bool InboxJournal::finish(const QList<qint64>& ids, const HistoryWrite& entry)
{
    return m_file.commit(
        [&](QSqlQuery& query) { return finishIn(query, ids) && HistoryOutbox::appendIn(query, entry); });
}

#include "history/event_journal.h"

#include "history/journal_file.h"
#include "history/journal_sql.h"

#include <QSqlQuery>
#include <QVariant>

using JournalSql::run;
using JournalSql::timeOf;
using JournalSql::timeText;

bool EventJournal::prepare(QSqlDatabase&, QSqlQuery& query)
{
    // AUTOINCREMENT: a number is never given again, even after the latest
    // events were forgotten.
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS event (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "at TEXT NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL)"));
}

qint64 EventJournal::append(const QString& kind, const QByteArray& body, const QDateTime& at)
{
    qint64 seq = 0;
    const bool trim = ++m_appendedSinceTrim >= std::max(1, m_kept / 100);
    const bool kept = m_file.commit(
        [&](QSqlQuery& query) {
            if (!run(query, QStringLiteral("INSERT INTO event (at, kind, body) VALUES (?, ?, ?)"),
                     {timeText(at), kind, QString::fromUtf8(body)}))
                return false;
            seq = query.lastInsertId().toLongLong();
            return !trim || run(query, QStringLiteral("DELETE FROM event WHERE seq <= ?"), {seq - m_kept});
        },
        false);
    if (kept && trim)
        m_appendedSinceTrim = 0;
    if (!kept)
        m_refusedAny = true;
    return kept ? seq : 0;
}

QList<EventJournal::Event> EventJournal::after(qint64 seq, int limit)
{
    QList<Event> events;
    if (!m_file.isOpen())
        return events;
    QSqlQuery query(m_file.connection());
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT seq, at, kind, body FROM event WHERE seq > ? ORDER BY seq LIMIT ?"),
             {seq, limit}))
        return events;
    while (query.next()) {
        events.append({query.value(0).toLongLong(), timeOf(query.value(1).toString()), query.value(2).toString(),
                       query.value(3).toString().toUtf8()});
    }
    return events;
}

qint64 EventJournal::single(const QString& sql)
{
    if (!m_file.isOpen())
        return 0;
    QSqlQuery query(m_file.connection());
    return run(query, sql) && query.next() ? query.value(0).toLongLong() : 0;
}

qint64 EventJournal::oldest() { return single(QStringLiteral("SELECT COALESCE(MIN(seq), 0) FROM event")); }

// What was given last, even when that event is forgotten since.
qint64 EventJournal::latest()
{
    return single(QStringLiteral("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'event'), 0)"));
}

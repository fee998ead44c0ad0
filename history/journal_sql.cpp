/*
 * Binds and runs the journal's statements, and turns times into text and back.
 */
#include "history/journal_sql.h"

#include <QVariant>

namespace JournalSql {

bool run(QSqlQuery& query, const QString& sql, const QVariantList& binds)
{
    query.prepare(sql);
    for (const QVariant& value : binds)
        query.addBindValue(value);
    return query.exec();
}

QString timeText(const QDateTime& time)
{
    // Qt prints a local time without its offset, so the offset is made explicit first: noon at
    // UTC+2 ends in +02:00.
    return time.isValid() ? time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs) : QString();
}

QDateTime timeOf(const QString& text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODateWithMs).toLocalTime();
}

} // namespace JournalSql

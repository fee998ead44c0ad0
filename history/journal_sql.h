#pragma once

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The small helpers every part of the station's journal writes its rows with.
namespace JournalSql {

// Prepares sql, binds the values in their order and runs it.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& binds = {});
// A time as the journal keeps it: ISO 8601 with milliseconds and the zone;
// empty for an invalid time.
QString timeText(const QDateTime& time);
QDateTime timeOf(const QString& text);

} // namespace JournalSql

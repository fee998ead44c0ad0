#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QIODevice;
class QSqlQuery;

// The history as text: Thai names of what the history stores as codes, and
// CSV that spreadsheet programs open with Thai intact (UTF-8, fields quoted
// where they hold a comma, a quote or a line end).
namespace HistoryCsv {

QString verdictText(const QString& verdict);
QString foundText(const QString& found);
QString deliveryText(const QString& delivery);
// A stored time (ISO 8601 with its UTC offset) as people read it, in local
// time: 2026-12-13 11:44:22. Anything else is shown as it is.
QString readableTime(const QString& stored);

QStringList header();
// The CSV's header: header(), and the time of the alarm for machines.
QStringList exportHeader();
// A field that a spreadsheet would read as a formula (=, +, -, @, a tab or a
// carriage return first) with a "'" in front, which shows it as text.
QString spreadsheetSafe(const QString& field);
// The row of an alarm, from a query of HistoryStore::selectAlarms() or
// a row of its pages.
QStringList rowOf(const QSqlQuery& query);
QStringList rowOf(const QVariantList& values);
QString line(const QStringList& fields);

// Writes the header and every row of the executed query. progress is called
// now and then with the rows written; returning false stops the export.
// Returns the rows written, or -1 when the device refused a write.
int write(QSqlQuery& query, QIODevice& out, bool byteOrderMark,
          const std::function<bool(int rows)>& progress = {});
// The start of a CSV file: the byte-order mark when asked for, and the header.
bool writeHeader(QIODevice& out, bool byteOrderMark);

} // namespace HistoryCsv

#pragma once

#include <optional>

#include "history/history_store.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QIODevice;

// The history as text: Thai names of what the history stores as codes, and
// CSV that spreadsheet programs open with Thai intact (UTF-8, fields quoted
// where they hold a comma, a quote or a line end).
struct AlarmStages;

namespace HistoryCsv {

QString verdictText(const QString& verdict);
QString foundText(const QString& found);
QString deliveryText(const QString& delivery);
// What came of a phone's reply to an alarm.
QString replyOutcomeText(const QString& outcome);
// Whose number an attempt went to: its place in the member's record, or the
// duty number it was ("ผู้ดูแล 1").
QString positionText(const QString& position);
// A stored time (ISO 8601 with its UTC offset) as people read it, in local
// time: 2026-12-13 11:44:22. Anything else is shown as it is.
QString readableTime(const QString& stored);

QStringList header();
// The CSV's header: header(), and the time of the alarm for machines.
QStringList exportHeader();
// A field that a spreadsheet would read as a formula (=, +, -, @, a tab or a
// carriage return first) with a "'" in front, which shows it as text.
QString spreadsheetSafe(const QString& field);
// The fields of an alarm, from a row of HistoryStore::alarmPage().
QStringList rowOf(const QVariantList& values);
QString line(const QStringList& fields);

// An alarm's lines of the CSV: one for each of its send attempts (in the
// columns of HistoryStore::attemptsQuery()), the alarm's fields repeated
// first and its stages last; one with the attempt's fields empty when it
// has none.
QString alarmLines(const QVariantList& alarm, const QVector<QVariantList>& attempts, const AlarmStages& stages);
// The same, its attempts and stages read from the history (on its thread);
// none with error set when they cannot be read.
std::optional<QString> alarmLinesOf(const HistoryStore& history, const QVariantList& alarm, QString* error);

// Writes the header and every alarm the filter lets through, with its
// attempts, reading the history a page at a time. Returns the alarms
// written, or -1 with error set.
int write(const HistoryStore& history, const HistoryStore::Filter& filter, QIODevice& out,
          bool byteOrderMark, QString* error);
// The start of a CSV file: the byte-order mark when asked for, and the header.
bool writeHeader(QIODevice& out, bool byteOrderMark);

} // namespace HistoryCsv

#include "history/history_rows.h"

#include <QHash>
#include <QRegularExpression>

namespace HistoryRows {

namespace {

// Values are bound by position, so columns needs one name for each question mark in sql, in the
// same order. In the two UPDATE statements the SET columns therefore come before the key columns
// of the WHERE clause.
struct Kind {
    QString sql;
    QStringList columns; // in the order of the statement's values
};

const QHash<QString, Kind>& kinds()
{
    static const QHash<QString, Kind> all = {
        {kAlarm,
         {QStringLiteral("INSERT INTO kestravo_alarm (alarm_key, station, read_at, read_at_utc, reported_room, found, "
                         "member_room, member_name, member_surname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                         "ON CONFLICT DO NOTHING"),
          {"alarm_key", "station", "read_at", "read_at_utc", "reported_room", "found", "member_room", "member_name",
           "member_surname"}}},
        {kAcknowledged,
         {QStringLiteral("UPDATE kestravo_alarm SET acknowledged_at = ? WHERE alarm_key = ? AND acknowledged_at IS NULL"),
          {"acknowledged_at", "alarm_key"}}},
        {kAttempt,
         {QStringLiteral("INSERT INTO kestravo_sms_attempt (alarm_key, number, position, attempt, coding, parts, "
                         "verdict, final, modem_words, message_reference, started_at, verdict_at) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
          {"alarm_key", "number", "position", "attempt", "coding", "parts", "verdict", "final", "modem_words",
           "message_reference", "started_at", "verdict_at"}}},
        {kDeliveryAwaited,
         {QStringLiteral("INSERT INTO kestravo_delivery (alarm_key, position, attempt, part, number, number_key, "
                         "reference, delivery) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          {"alarm_key", "position", "attempt", "part", "number", "number_key", "reference", "delivery"}}},
        // A status report names its part by the attempt's own key.
        {kDeliveryReported,
         {QStringLiteral("UPDATE kestravo_delivery SET delivery = ?, status = ?, delivered_at = ?, reported_at = ? "
                         "WHERE alarm_key = ? AND position = ? AND attempt = ? AND part = ?"),
          {"delivery", "status", "delivered_at", "reported_at", "alarm_key", "position", "attempt", "part"}}},
        {kRepeat,
         {QStringLiteral("INSERT INTO kestravo_alarm_repeat (alarm_key, at, at_utc) VALUES (?, ?, ?)"),
          {"alarm_key", "at", "at_utc"}}},
        {kStage,
         {QStringLiteral("INSERT INTO kestravo_alarm_stage (alarm_key, stage, at, at_utc, by_whom) VALUES (?, ?, ?, ?, ?)"),
          {"alarm_key", "stage", "at", "at_utc", "by_whom"}}},
        {kEscalation,
         {QStringLiteral("INSERT INTO kestravo_escalation (alarm_key, at, at_utc, numbers) VALUES (?, ?, ?, ?)"),
          {"alarm_key", "at", "at_utc", "numbers"}}},
        {kReceived,
         {QStringLiteral("INSERT INTO kestravo_received (station, received_at, received_at_utc, originator, "
                         "centre_time, text, outcome, alarm_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          {"station", "received_at", "received_at_utc", "originator", "centre_time", "text", "outcome",
           "alarm_key"}}},
        {kEvent,
         {QStringLiteral("INSERT INTO kestravo_event (station, at, at_utc, kind, text, words) VALUES (?, ?, ?, ?, ?, ?)"),
          {"station", "at", "at_utc", "kind", "text", "words"}}},
    };
    return all;
}

// Which kind an earlier version's statement wrote, by what it did to which table.
QString kindOf(const QString& verb, const QString& table)
{
    static const QHash<QString, QString> inserts = {
        {"kestravo_alarm", kAlarm},         {"kestravo_sms_attempt", kAttempt},
        {"kestravo_delivery", kDeliveryAwaited}, {"kestravo_alarm_repeat", kRepeat},
        {"kestravo_escalation", kEscalation}, {"kestravo_received", kReceived},
        {"kestravo_event", kEvent}, {"kestravo_alarm_stage", kStage}};
    static const QHash<QString, QString> updates = {{"kestravo_alarm", kAcknowledged},
                                                    {"kestravo_delivery", kDeliveryReported}};
    return (verb == QLatin1String("INSERT") ? inserts : updates).value(table);
}

} // namespace

std::optional<Statement> statementOf(const HistoryWrite::Row& row)
{
    const auto kind = kinds().constFind(row.kind);
    if (kind == kinds().constEnd())
        return std::nullopt;
    Statement statement{kind->sql, {}};
    // The kind's list decides what is bound, not the row: a column the row lacks becomes a null
    // string, which keeps the later values in their places, and a value under a name not listed is
    // left out.
    for (const QString& column : kind->columns)
        statement.binds.append(row.values.value(column, QVariant(QMetaType(QMetaType::QString))));
    return statement;
}

// For "UPDATE kestravo_alarm SET acknowledged_at = ? WHERE alarm_key = ? AND acknowledged_at IS
// NULL" with two binds, the terms found are acknowledged_at and alarm_key. IS NULL has no
// placeholder and so adds no column, and the row is of kind kAcknowledged.
std::optional<HistoryWrite::Row> rowOf(const QString& sql, const QVariantList& binds)
{
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT INTO (\\w+) \\(([^)]*)\\)"));
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE (\\w+) SET (.*)$"));
    static const QRegularExpression term(QStringLiteral("(\\w+)\\s*=\\s*\\?"));
    QString verb;
    QString table;
    QStringList columns;
    if (const QRegularExpressionMatch m = insert.match(sql); m.hasMatch()) {
        verb = QStringLiteral("INSERT");
        table = m.captured(1);
        for (const QString& column : m.captured(2).split(QLatin1Char(',')))
            columns.append(column.trimmed());
    } else if (const QRegularExpressionMatch m = update.match(sql); m.hasMatch()) {
        verb = QStringLiteral("UPDATE");
        table = m.captured(1);
        // The captured text runs on past SET through the WHERE clause, so the key columns are
        // found too, left to right as their values were bound.
        for (auto terms = term.globalMatch(m.captured(2)); terms.hasNext();)
            columns.append(terms.next().captured(1));
    }
    const QString kind = kindOf(verb, table);
    // The equal count is what makes binds[i] valid in the loop below, and it turns away a
    // statement whose columns cannot be paired with its values.
    if (kind.isEmpty() || columns.size() != binds.size())
        return std::nullopt;
    HistoryWrite::Row row{kind, {}};
    for (int i = 0; i < columns.size(); ++i)
        row.values.insert(columns[i], binds[i]);
    return row;
}

} // namespace HistoryRows

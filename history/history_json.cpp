#include "history/history_json.h"

#include "history/alarm_stages.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace HistoryJson {

namespace {

constexpr int kPageRows = 500;

// Columns of HistoryStore::alarmColumns().
enum AlarmColumn { Key, ReadAt, Room, Name, Surname, Found, Outcome1, Outcome2, Outcome3, Acknowledged, Station,
                   // The three outcomes are not exported, since the attempts carry the verdicts,
                   // but they hold their places for the columns behind them.
                   MemberRoom, Repeats, EscalatedAt };
// Columns of HistoryStore::attemptsQuery().
enum AttemptColumn { Position, Number, Attempt, Verdict, ModemWords, Reference, Coding, Parts, StartedAt,
                     VerdictAt, Delivery, DeliveredAt };

// Null and empty text both become a JSON null, so a script needs one test for a time or reference
// that is absent.
QJsonValue textOrNull(const QVariant& value)
{
    const QString text = value.toString();
    return value.isNull() || text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonValue verdictOf(const QString& verdict)
{
    if (verdict == HistoryStore::kSent)
        return QStringLiteral("sent");
    if (verdict == HistoryStore::kNotSent)
        return QStringLiteral("not_sent");
    if (verdict == HistoryStore::kNoNumber)
        return QStringLiteral("no_number");
    if (verdict == HistoryStore::kNotTenDigits)
        return QStringLiteral("invalid_number");
    if (verdict == HistoryStore::kWaitingForModem)
        return QStringLiteral("waiting_for_modem");
    if (verdict == HistoryStore::kCalled)
        return QStringLiteral("called");
    if (verdict == HistoryStore::kCallFailed)
        return QStringLiteral("call_failed");
    // A code not listed goes out as stored. Delivery codes are not among them, because attemptOf()
    // writes the delivery under its own key.
    return verdict;
}

QJsonObject attemptOf(const QVariantList& row)
{
    const int position = row.value(Position).toInt();
    QJsonObject attempt;
    // The value is a number for the member's own places and the string "duty" from the first duty
    // position on, so readers must accept both types.
    attempt.insert(QStringLiteral("position"), position >= HistoryStore::kFirstDutyPosition
                                                   ? QJsonValue(QStringLiteral("duty"))
                                                   : QJsonValue(position));
    attempt.insert(QStringLiteral("number"), row.value(Number).toString());
    attempt.insert(QStringLiteral("attempt"), row.value(Attempt).toInt());
    attempt.insert(QStringLiteral("started_at"), textOrNull(row.value(StartedAt)));
    attempt.insert(QStringLiteral("ended_at"), textOrNull(row.value(VerdictAt)));
    attempt.insert(QStringLiteral("verdict"), verdictOf(row.value(Verdict).toString()));
    attempt.insert(QStringLiteral("modem_words"), row.value(ModemWords).toString());
    attempt.insert(QStringLiteral("reference"), textOrNull(row.value(Reference)));
    attempt.insert(QStringLiteral("delivery"), textOrNull(row.value(Delivery)));
    attempt.insert(QStringLiteral("delivered_at"), textOrNull(row.value(DeliveredAt)));
    return attempt;
}

QJsonObject alarmOf(const QVariantList& row, const QJsonArray& attempts, const AlarmStages& stages)
{
    QJsonObject alarm;
    alarm.insert(QStringLiteral("read_at"), row.value(ReadAt).toString());
    alarm.insert(QStringLiteral("room"), row.value(Room).toString());
    if (row.value(Found).toString() == HistoryStore::kNotFound) {
        alarm.insert(QStringLiteral("member"), QJsonValue::Null);
    } else {
        alarm.insert(QStringLiteral("member"),
                     QJsonObject{{QStringLiteral("room"), row.value(MemberRoom).toString()},
                                 {QStringLiteral("name"), row.value(Name).toString()},
                                 {QStringLiteral("surname"), row.value(Surname).toString()}});
    }
    alarm.insert(QStringLiteral("station"), row.value(Station).toString());
    alarm.insert(QStringLiteral("acknowledged_at"), textOrNull(row.value(Acknowledged)));
    alarm.insert(QStringLiteral("acknowledged_by"), textOrNull(stages.acknowledgedBy));
    alarm.insert(QStringLiteral("acknowledged_how"), textOrNull(stages.acknowledgedHow));
    alarm.insert(QStringLiteral("journaled_at"), textOrNull(stages.journaledAt));
    alarm.insert(QStringLiteral("shown_at"), textOrNull(stages.shownAt));
    alarm.insert(QStringLiteral("shown_on"), textOrNull(stages.shownOn));
    alarm.insert(QStringLiteral("first_byte_at"), textOrNull(stages.firstByteAt));
    alarm.insert(QStringLiteral("first_sent_at"), textOrNull(stages.firstSentAt));
    alarm.insert(QStringLiteral("first_delivered_at"), textOrNull(stages.firstDeliveredAt));
    alarm.insert(QStringLiteral("repeats"), row.value(Repeats).toInt());
    alarm.insert(QStringLiteral("escalated_at"), textOrNull(row.value(EscalatedAt)));
    alarm.insert(QStringLiteral("attempts"), attempts);
    return alarm;
}

} // namespace

int write(const HistoryStore& history, const HistoryStore::Filter& filter, QIODevice& out, QString* error)
{
    // Written as it is read, so that a long history never sits in memory whole.
    if (out.write("{\"alarms\": [") < 0) {
        *error = out.errorString();
        return -1;
    }
    int written = 0;
    for (int offset = 0;; offset += kPageRows) {
        const HistoryStore::Page page = history.alarmPage(filter, offset, kPageRows);
        if (!page.error.isEmpty()) {
            *error = page.error;
            return -1;
        }
        for (const QVariantList& row : page.rows) {
            const HistoryStore::Page attemptRows = history.attemptsOf(row.value(Key).toString());
            if (!attemptRows.error.isEmpty()) {
                *error = attemptRows.error;
                return -1;
            }
            QJsonArray attempts;
            for (const QVariantList& attempt : attemptRows.rows)
                attempts.append(attemptOf(attempt));
            const QString key = row.value(Key).toString();
            const AlarmStages stages =
                AlarmStages::of(history, key, row.value(Acknowledged).toString(), attemptRows.rows);
            const QByteArray text = QJsonDocument(alarmOf(row, attempts, stages)).toJson(QJsonDocument::Compact);
            if (out.write(written == 0 ? "\n" : ",\n") < 0 || out.write(text) < 0) {
                *error = out.errorString();
                return -1;
            }
            ++written;
        }
        if (page.rows.size() < kPageRows)
            break;
    }
    if (out.write("\n]}\n") < 0) {
        *error = out.errorString();
        return -1;
    }
    return written;
}

} // namespace HistoryJson

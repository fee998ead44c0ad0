#include "history/alarm_stages.h"

#include "history/history_store.h"

#include <QDateTime>

namespace {

// Columns of HistoryStore::attemptsQuery().
enum AttemptColumn { Position, Number, Attempt, Verdict, ModemWords, Reference, Coding, Parts, StartedAt,
                     VerdictAt, Delivery, DeliveredAt };

// The earlier of two stored times; an empty one is none.
void keepEarliest(QString& earliest, const QString& candidate)
{
    if (candidate.isEmpty())
        return;
    const QDateTime time = QDateTime::fromString(candidate, Qt::ISODateWithMs);
    if (earliest.isEmpty() || (time.isValid() && time < QDateTime::fromString(earliest, Qt::ISODateWithMs)))
        earliest = candidate;
}

} // namespace

AlarmStages AlarmStages::of(const HistoryStore& history, const QString& alarmKey, const QString& acknowledgedAt,
                            const QVector<QVariantList>& attempts)
{
    AlarmStages stages;
    for (const QVariantList& row : history.stagesOf(alarmKey).rows) {
        const QString stage = row.value(0).toString();
        if (stage == HistoryStore::kJournaled) {
            stages.journaledAt = row.value(1).toString();
        } else if (stage == HistoryStore::kFirstByte) {
            stages.firstByteAt = row.value(1).toString();
        } else if (stage == HistoryStore::kShown) {
            stages.shownAt = row.value(1).toString();
            stages.shownOn = row.value(2).toString();
        }
    }
    for (const QVariantList& attempt : attempts) {
        if (attempt.value(Verdict).toString() == HistoryStore::kSent)
            keepEarliest(stages.firstSentAt, attempt.value(VerdictAt).toString());
    }
    // The network's own time of delivery has whole seconds of its clock: the
    // stage is when the station heard of it, as every other stage.
    stages.firstDeliveredAt = history.firstDeliveryReportOf(alarmKey);
    stages.acknowledgedAt = acknowledgedAt;
    if (!acknowledgedAt.isEmpty()) {
        const QString byReply = history.acknowledgedBy(alarmKey);
        stages.acknowledgedHow = byReply.isEmpty() ? kStopButton : kReply;
        stages.acknowledgedBy = byReply.isEmpty() ? history.acknowledgedAtDesk(alarmKey) : byReply;
    }
    return stages;
}

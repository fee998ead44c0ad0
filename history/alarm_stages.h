#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

class HistoryStore;

// The times of an alarm's way, from the line to its acknowledgement, as
// the history keeps them (ISO 8601 with milliseconds and the zone; empty
// for a stage the alarm did not reach): its journal's commit, the first desk
// that showed it, the first byte of its first attempt to the modem, its
// first SMS sent, the first report of one delivered, and its acknowledgement, by whom and
// how ("stop_button" at a desk, or "reply" from a phone).
struct AlarmStages {
    QString journaledAt;
    QString shownAt;
    QString shownOn; // the desk
    QString firstByteAt;
    QString firstSentAt;
    QString firstDeliveredAt;
    QString acknowledgedAt;
    QString acknowledgedBy;
    QString acknowledgedHow;

    // attempts: the alarm's rows of HistoryStore::attemptsQuery(). On the
    // history's own thread.
    static AlarmStages of(const HistoryStore& history, const QString& alarmKey, const QString& acknowledgedAt,
                          const QVector<QVariantList>& attempts);

    static inline const QString kStopButton = QStringLiteral("stop_button");
    static inline const QString kReply = QStringLiteral("reply");
};

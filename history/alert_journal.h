#pragma once

#include "core/alarm.h"
#include "core/send_queue.h"
#include "history/history_write.h"

#include <QList>
#include <QString>
#include <QStringList>

class JournalFile;
class QSqlDatabase;
class QSqlQuery;

// The journal's part that keeps what a restart resumes: the alarms not yet
// acknowledged, each alert's numbers with how far they got, and the parts
// that await a status report. Each decision is one commit with its
// history entry, on disk before the call returns unless said otherwise.
class AlertJournal {
public:
    explicit AlertJournal(JournalFile& file) : m_file(file) {}

    static bool prepare(QSqlDatabase& db, QSqlQuery& query);

    // What a station resumes at start.
    struct State {
        QList<Alarm> unacknowledged;        // oldest first, marked resumed
        QList<SendQueue::KeptAlert> queued; // alerts with numbers still to send, in their order
        QList<SendQueue::AwaitedPart> awaited;
        // The numbers an alarm not yet acknowledged reached before the stop:
        // a reply from one of them may acknowledge it.
        struct SentNumber {
            QString alarmKey;
            QString number;
        };
        QList<SentNumber> sent;
    };
    // Also withdraws what an acknowledgement left behind and forgets the
    // reports awaited too long, when the file takes writes.
    State readBack();

    // Each call is one commit, with the history entry given; false when the
    // disk refused it. The alarm, and its alert's numbers when it goes to
    // the sender.
    bool recordAlarm(const Alarm& alarm, bool queued, const HistoryWrite& entry);
    bool recordRepeat(const Alarm& alarm, const HistoryWrite& entry);
    // A notice of the station's own, before it goes to the sender: it is
    // sent after a restart if it had not gone.
    bool recordNotice(const Alert& notice);
    // The alarm went to the duty numbers: one alert each.
    bool recordEscalation(const Alarm& alarm, const QList<Alert>& duties, const HistoryWrite& entry);
    // Alarms acknowledged, with everything that follows from it in the same
    // commit: their escalation SMS not under way withdrawn, the phone's
    // message that acknowledged them handled, and the history's entries
    // (the acknowledgement, each withdrawal, the message).
    struct Acknowledged {
        QStringList alarmKeys;
        QList<qint64> receivedIds;
        QList<HistoryWrite> entries;
    };
    bool recordAcknowledged(const Acknowledged& acknowledged);
    // The attempt is about to speak to the modem: if the program stops before
    // its end, its message may have left, and it is made again at start.
    bool recordAttemptStart(const Alert& alert, int index, int attempt);
    // A part of the number's message in several was taken: with the
    // message's reference, so that a restart sends only the rest. Not durable:
    // lost in a power cut, the whole message goes again.
    bool recordParts(const Alert& alert, int index, const NumberReport& number);
    bool recordAttempt(const Alert& alert, int index, const NumberReport& number,
                       const QList<SendQueue::AwaitedPart>& awaited, const HistoryWrite& entry);
    bool recordDelivery(const SendQueue::DeliveryMatch& match, const HistoryWrite& entry);

    // A report not come after this long is not awaited any more.
    static constexpr int kAwaitedDays = 3;

private:
    void tidyForResume();

    JournalFile& m_file;
};

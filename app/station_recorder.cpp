#include "app/station_recorder.h"

#include "app/history_recording.h"
#include "history/station_journal.h"

// Holds the journal and the history by reference, and the closures capture this: all three must
// outlive any record still to be run.
StationRecorder::StationRecorder(StationJournal& journal, HistoryStore& history, const QString& station)
    : m_journal(journal), m_history(history), m_station(station)
{
}

void StationRecorder::hand(bool journaled, const HistoryWrite& write)
{
    if (journaled)
        m_history.journaled();
    else
        m_history.record(write); // into the journal when it takes it now, else memory
}

void StationRecorder::hand(bool journaled, const QList<HistoryWrite>& writes)
{
    for (const HistoryWrite& write : writes)
        hand(journaled, write);
}

void StationRecorder::alarmRead(const Alert& alarm, bool queued)
{
    const HistoryWrite write = HistoryStore::alarmWrite(HistoryRecording::alarmEntry(alarm, m_station));
    hand(m_journal.recordAlarm(alarm, queued, write), write);
}

void StationRecorder::repeated(const Alert& alarm, const QDateTime& at)
{
    const HistoryWrite write = HistoryStore::repeatWrite(alarm.key, at);
    hand(m_journal.recordRepeat(alarm, write), write);
}

void StationRecorder::escalated(const Alert& alarm, const QList<Alert>& duties)
{
    QStringList numbers;
    for (const Alert& duty : duties)
        numbers.append(duty.number(0));
    const HistoryWrite write = HistoryStore::escalationWrite(alarm.key, alarm.escalatedAt, numbers);
    hand(m_journal.recordEscalation(alarm, duties, write), write);
}

void StationRecorder::acknowledged(const Acknowledgement& acknowledgement)
{
    StationJournal::Acknowledged kept;
    for (const Alert& alarm : acknowledgement.alarms)
        kept.alarmKeys.append(alarm.key);
    kept.entries.append(HistoryStore::acknowledgedWrite(kept.alarmKeys, acknowledgement.at));
    for (const SmsSender::AttemptRecord& withdrawn : acknowledgement.withdrawn)
        kept.entries.append(HistoryStore::attemptWrite(HistoryRecording::attemptEntry(withdrawn)));
    if (acknowledgement.reply) {
        kept.receivedIds = acknowledgement.reply->partIds;
        kept.entries.append(receivedWrite(*acknowledgement.reply));
    }
    hand(m_journal.recordAcknowledged(kept), kept.entries);
}

void StationRecorder::noticeQueued(const Alert& notice)
{
    // Nothing for the history yet: its attempts are recorded as they end.
    m_journal.recordNotice(notice);
}

void StationRecorder::attemptStarting(const Alert& alert, int index, int attempt)
{
    // Nothing for the history yet: if the program stops now, the attempt is
    // made again at start.
    m_journal.recordAttemptStart(alert, index, attempt);
}

void StationRecorder::attemptRecorded(const SmsSender::AttemptRecord& record)
{
    const HistoryWrite write = HistoryStore::attemptWrite(HistoryRecording::attemptEntry(record));
    hand(m_journal.recordAttempt(record.alert, record.index, record.report, record.awaited, write), write);
}

void StationRecorder::deliveryMatched(const SendQueue::DeliveryMatch& match)
{
    const HistoryWrite write = HistoryStore::deliveryWrite(HistoryRecording::deliveryEntry(match));
    hand(m_journal.recordDelivery(match, write), write);
}

StationJournal::Received StationRecorder::received(const QString& pdu, const QDateTime& readAt)
{
    return m_journal.keepReceived(pdu, readAt);
}

HistoryWrite StationRecorder::receivedWrite(const HandledReply& handled) const
{
    // The current time is taken when the record is built, not when its commit runs, so a delayed
    // commit does not shift it.
    return HistoryStore::receivedWrite({m_station, QDateTime::currentDateTime(), handled.originator,
                                        handled.centreTime, handled.text, handled.outcome, handled.alarmKeys});
}

void StationRecorder::replyHandled(const PhoneReplies::Handled& handled)
{
    if (handled.keptWithEffect)
        return; // kept with the acknowledgement it made
    const HistoryWrite write = receivedWrite(handled);
    hand(m_journal.finishReceived(handled.partIds, write), write);
}

void StationRecorder::callRecorded(const SmsSender::CallRecord& record)
{
    HistoryStore::AttemptEntry entry;
    entry.alarmKey = record.alert.key;
    entry.number = record.number;
    entry.position = record.alert.position(0);
    entry.attempt = record.attempt;
    entry.coding = HistoryStore::kCallCoding;
    entry.verdict = record.made ? HistoryStore::kCalled : HistoryStore::kCallFailed;
    entry.final = true;
    entry.modemWords = record.modemWords;
    entry.startedAt = record.startedAt;
    entry.verdictAt = record.endedAt;
    const HistoryWrite write = HistoryStore::attemptWrite(entry);
    hand(m_journal.append(write), write);
}

void StationRecorder::event(const HistoryStore::EventEntry& entry)
{
    m_history.recordEvent(entry);
}

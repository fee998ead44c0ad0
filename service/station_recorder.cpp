#include "service/station_recorder.h"

#include "service/history_recording.h"
#include "history/station_journal.h"

#include <QUuid>
#include <utility>

StationRecorder::StationRecorder(StationJournal& journal, HistoryStore& history, const QString& station)
    : m_journal(journal), m_history(history), m_station(station),
      m_runId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

JournalThread::Record StationRecorder::record(Commit commit, QList<HistoryWrite> entries)
{
    // Each entry has its key before it goes anywhere: the copy the history
    // takes from memory and the one the journal keeps later are one entry.
    for (HistoryWrite& entry : entries) {
        if (entry.key.isEmpty())
            entry.key = QStringLiteral("%1:%2").arg(m_runId).arg(++m_entriesMade);
    }
    return [this, commit = std::move(commit), entries, firstTry = true]() mutable {
        const bool kept = commit(entries);
        if (std::exchange(firstTry, false)) {
            for (const HistoryWrite& entry : entries) {
                if (kept)
                    m_history.journaled();
                else
                    m_history.record(entry); // into the journal when it takes it now, else memory
            }
        } else if (kept && !entries.isEmpty()) {
            m_history.journaled(); // the journal's copy now; the history keeps the entry once
        }
        // Without a journal (none could be opened) there is nothing to write
        // again: the history has the entries from memory.
        return kept || !m_journal.isOpen();
    };
}

JournalThread::Record StationRecorder::alarmRead(const Alarm& alarm, bool queued)
{
    return record(
        [this, alarm, queued](const QList<HistoryWrite>& entries) {
            return m_journal.alerts().recordAlarm(alarm, queued, entries.value(0));
        },
        {HistoryStore::alarmWrite(HistoryRecording::alarmEntry(alarm.alert, m_station))});
}

JournalThread::Record StationRecorder::repeated(const Alarm& alarm, const QDateTime& at)
{
    return record(
        [this, alarm](const QList<HistoryWrite>& entries) {
            return m_journal.alerts().recordRepeat(alarm, entries.value(0));
        },
        {HistoryStore::repeatWrite(alarm.key(), at)});
}

JournalThread::Record StationRecorder::escalated(const Alarm& alarm, const QList<Alert>& duties)
{
    QStringList numbers;
    for (const Alert& duty : duties)
        numbers.append(duty.number(0));
    return record(
        [this, alarm, duties](const QList<HistoryWrite>& entries) {
            return m_journal.alerts().recordEscalation(alarm, duties, entries.value(0));
        },
        {HistoryStore::escalationWrite(alarm.key(), alarm.escalatedAt, numbers)});
}

JournalThread::Record StationRecorder::acknowledged(const Acknowledgement& acknowledgement)
{
    AlertJournal::Acknowledged kept;
    for (const Alarm& alarm : acknowledgement.alarms)
        kept.alarmKeys.append(alarm.key());
    QList<HistoryWrite> entries{HistoryStore::acknowledgedWrite(kept.alarmKeys, acknowledgement.at)};
    if (!acknowledgement.by.isEmpty()) {
        // Who, as the socket's credentials tell it: the history keeps it with the acknowledgement.
        QStringList rooms;
        for (const Alarm& alarm : acknowledgement.alarms)
            rooms.append(alarm.alert.reportedRoom);
        entries.append(HistoryStore::eventWrite({m_station, acknowledgement.at, HistoryStore::kAcknowledgedAtDesk,
                                                 QStringLiteral("รับทราบห้อง %1 โดย %2").arg(rooms.join(QStringLiteral(", ")),
                                                                                         acknowledgement.by),
                                                 kept.alarmKeys.join(QLatin1Char(','))})); // which alarms, for their detail
    }
    for (const SmsSender::AttemptRecord& withdrawn : acknowledgement.withdrawn)
        entries.append(HistoryStore::attemptWrite(HistoryRecording::attemptEntry(withdrawn)));
    if (acknowledgement.reply) {
        kept.receivedIds = acknowledgement.reply->partIds;
        entries.append(receivedWrite(*acknowledgement.reply));
    }
    return record(
        [this, kept](const QList<HistoryWrite>& entries) {
            AlertJournal::Acknowledged withEntries = kept;
            withEntries.entries = entries;
            return m_journal.alerts().recordAcknowledged(withEntries);
        },
        entries);
}

JournalThread::Record StationRecorder::noticeQueued(const Alert& notice)
{
    // Nothing for the history yet: its attempts are recorded as they end.
    return record([this, notice](const QList<HistoryWrite>&) { return m_journal.alerts().recordNotice(notice); });
}

JournalThread::Record StationRecorder::attemptStarting(const Alert& alert, int index, int attempt)
{
    // Nothing for the history yet: if the program stops now, the attempt is
    // made again at start.
    return record([this, alert, index, attempt](const QList<HistoryWrite>&) {
        return m_journal.alerts().recordAttemptStart(alert, index, attempt);
    });
}

JournalThread::Record StationRecorder::partSent(const Alert& alert, int index, const NumberReport& number)
{
    return record([this, alert, index, number](const QList<HistoryWrite>&) {
        return m_journal.alerts().recordParts(alert, index, number);
    });
}

JournalThread::Record StationRecorder::attemptRecorded(const SmsSender::AttemptRecord& attempt)
{
    return record(
        [this, attempt](const QList<HistoryWrite>& entries) {
            return m_journal.alerts().recordAttempt(attempt.alert, attempt.index, attempt.report, attempt.awaited,
                                           entries.value(0));
        },
        {HistoryStore::attemptWrite(HistoryRecording::attemptEntry(attempt))});
}

JournalThread::Record StationRecorder::deliveryMatched(const SendQueue::DeliveryMatch& match)
{
    return record(
        [this, match](const QList<HistoryWrite>& entries) {
            return m_journal.alerts().recordDelivery(match, entries.value(0));
        },
        {HistoryStore::deliveryWrite(HistoryRecording::deliveryEntry(match))});
}

InboxJournal::Received StationRecorder::received(const QString& pdu, const QDateTime& readAt)
{
    return m_journal.inbox().keep(pdu, readAt);
}

HistoryWrite StationRecorder::receivedWrite(const HandledReply& handled) const
{
    return HistoryStore::receivedWrite({m_station, QDateTime::currentDateTime(), handled.originator,
                                        handled.centreTime, handled.text, handled.outcome, handled.alarmKeys});
}

JournalThread::Record StationRecorder::replyHandled(const PhoneReplies::Handled& handled)
{
    if (handled.journaledWithAcknowledgement)
        return [] { return true; }; // kept with the acknowledgement it made
    const QList<qint64> partIds = handled.partIds;
    return record(
        [this, partIds](const QList<HistoryWrite>& entries) {
            return m_journal.inbox().finish(partIds, entries.value(0));
        },
        {receivedWrite(handled)});
}

JournalThread::Record StationRecorder::callRecorded(const SmsSender::CallRecord& call)
{
    HistoryStore::AttemptEntry entry;
    entry.alarmKey = call.alert.key;
    entry.number = call.number;
    entry.position = call.alert.position(0);
    entry.attempt = call.attempt;
    entry.coding = HistoryStore::kCallCoding;
    entry.verdict = call.made ? HistoryStore::kCalled : HistoryStore::kCallFailed;
    entry.final = true;
    entry.modemWords = call.modemWords;
    entry.startedAt = call.startedAt;
    entry.verdictAt = call.endedAt;
    return record([this](const QList<HistoryWrite>& entries) { return m_journal.outbox().append(entries.value(0)); },
                  {HistoryStore::attemptWrite(entry)});
}

void StationRecorder::event(const HistoryStore::EventEntry& entry)
{
    m_history.recordEvent(entry);
}

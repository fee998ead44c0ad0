#pragma once

#include "alarm/acknowledgement.h"
#include "service/journal_thread.h"
#include "core/alarm.h"
#include "history/station_journal.h"
#include "core/send_queue.h"
#include "alarm/phone_replies.h"
#include "modem/sms_sender.h"
#include "history/history_store.h"

#include <QList>
#include <atomic>
#include <QString>
#include <functional>
#include <optional>


// What the alarm thread decides, kept: each decision is a record for the
// journal's thread (JournalThread), one commit into the station's journal
// with the history entries it makes; the history then takes the entries
// from there. When the journal refuses a record, its entries reach the
// history from memory at once, and the decision is written to the journal
// again with them, in order, once it takes writes: a kill after that loses
// none of them, and each entry's key keeps the history from taking it twice.
class StationRecorder {
public:
    StationRecorder(StationJournal& journal, HistoryStore& history, const QString& station);

    JournalThread::Record alarmRead(const Alarm& alarm, bool queued);
    JournalThread::Record repeated(const Alarm& alarm, const QDateTime& at);
    JournalThread::Record escalated(const Alarm& alarm, const QList<Alert>& duties);
    JournalThread::Record acknowledged(const Acknowledgement& acknowledgement);
    JournalThread::Record noticeQueued(const Alert& notice);
    JournalThread::Record attemptStarting(const Alert& alert, int index, int attempt);
    JournalThread::Record partSent(const Alert& alert, int index, const NumberReport& number);
    JournalThread::Record attemptRecorded(const SmsSender::AttemptRecord& record);
    JournalThread::Record deliveryMatched(const SendQueue::DeliveryMatch& match);
    JournalThread::Record replyHandled(const PhoneReplies::Handled& handled);
    JournalThread::Record callRecorded(const SmsSender::CallRecord& record);
    // A message the modem stored, kept before the modem's copy goes (see
    // InboxJournal::keep); run on the journal's thread, waited for.
    InboxJournal::Received received(const QString& pdu, const QDateTime& readAt);
    void event(const HistoryStore::EventEntry& entry);

private:
    // A decision's commit, given the history entries that go with it.
    using Commit = std::function<bool(const QList<HistoryWrite>& entries)>;
    JournalThread::Record record(Commit commit, QList<HistoryWrite> entries = {});
    HistoryWrite receivedWrite(const HandledReply& handled) const;

    StationJournal& m_journal;
    HistoryStore& m_history;
    QString m_station;
    const QString m_runId; // with a count, each entry's key
    std::atomic<quint64> m_entriesMade{0};
};

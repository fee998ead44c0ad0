#pragma once

#include "alarm/acknowledgement.h"
#include "core/alert.h"
#include "history/station_journal.h"
#include "core/send_queue.h"
#include "alarm/phone_replies.h"
#include "modem/sms_sender.h"
#include "history/history_store.h"

#include <QList>
#include <QString>
#include <optional>


// What the alarm thread decides, kept: each decision goes into the station's
// journal in one commit, with the history entry it makes, before the call
// returns; the history then takes the entry from there. Called on the alarm
// thread, by direct connections, so that an alarm and its alert are on disk
// before the modem hears of them and an acknowledgement always follows its
// alarm. When the journal cannot be written the entry still reaches the
// history, from memory.
class StationRecorder {
public:
    StationRecorder(StationJournal& journal, HistoryStore& history, const QString& station);

    void alarmRead(const Alert& alarm, bool queued);
    void repeated(const Alert& alarm, const QDateTime& at);
    void escalated(const Alert& alarm, const QList<Alert>& duties);
    void acknowledged(const Acknowledgement& acknowledgement);
    void noticeQueued(const Alert& notice);
    void attemptStarting(const Alert& alert, int index, int attempt);
    void attemptRecorded(const SmsSender::AttemptRecord& record);
    void deliveryMatched(const SendQueue::DeliveryMatch& match);
    // A message the modem stored, kept before the modem's copy goes (see
    // StationJournal::keepReceived).
    StationJournal::Received received(const QString& pdu, const QDateTime& readAt);
    void replyHandled(const PhoneReplies::Handled& handled);
    void callRecorded(const SmsSender::CallRecord& record);
    void event(const HistoryStore::EventEntry& entry);

private:
    void hand(bool journaled, const HistoryWrite& write);
    void hand(bool journaled, const QList<HistoryWrite>& writes);
    HistoryWrite receivedWrite(const HandledReply& handled) const;

    StationJournal& m_journal;
    HistoryStore& m_history;
    QString m_station;
};

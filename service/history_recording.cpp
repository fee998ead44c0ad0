#include "service/history_recording.h"

namespace HistoryRecording {

HistoryStore::AlarmEntry alarmEntry(const Alert& alert, const QString& station)
{
    HistoryStore::AlarmEntry e;
    e.key = alert.key;
    e.station = station;
    e.readAt = alert.readAt;
    e.reportedRoom = alert.reportedRoom;
    if (!alert.member) {
        e.found = HistoryStore::kNotFound;
        return e;
    }
    const MemberRecord& r = alert.member->record;
    e.found = r.name.isEmpty() ? HistoryStore::kNoName : HistoryStore::kNamed;
    e.memberRoom = r.room;
    e.memberName = r.name;
    e.memberSurname = r.surname;
    return e;
}

HistoryStore::AttemptEntry attemptEntry(const SmsSender::AttemptRecord& record)
{
    using State = SmsSender::NumberState;
    const SmsSender::NumberReport& n = record.report;
    HistoryStore::AttemptEntry e;
    e.alarmKey = record.alert.key;
    e.number = n.number;
    e.position = record.alert.position(record.index);
    // A withdrawn escalation is the number's last word, after its attempts.
    e.attempt = n.state == State::Withdrawn ? n.attempt + 1 : n.attempt;
    if (record.parts > 0) {
        e.coding = record.coding == SubmitPdu::Coding::Gsm7Bit ? QStringLiteral("gsm7")
                                                                : QStringLiteral("ucs2");
        e.parts = record.parts;
    }
    switch (n.state) {
    case State::Sent: e.verdict = HistoryStore::kSent; break;
    case State::NoNumber: e.verdict = HistoryStore::kNoNumber; break;
    case State::WrongNumber: e.verdict = HistoryStore::kNotTenDigits; break;
    case State::ModemWaiting: e.verdict = HistoryStore::kWaitingForModem; break;
    case State::Withdrawn: e.verdict = HistoryStore::kWithdrawn; break;
    default: e.verdict = HistoryStore::kNotSent; break;
    }
    e.final = n.isFinal();
    e.modemWords = n.modemWords.isEmpty() ? n.lineError : n.modemWords;
    if (record.okMissing)
        e.modemWords += QStringLiteral(" [sent: the network's receipt came, its OK did not]");
    if (record.resentAfterRestart)
        e.modemWords = (kResentAfterRestart + QLatin1Char(' ') + e.modemWords).trimmed();
    e.messageReference = record.messageReference;
    for (const SendQueue::AwaitedPart& part : record.awaited)
        e.awaited.append({part.part, part.reference});
    e.startedAt = record.startedAt;
    e.verdictAt = record.verdictAt;
    return e;
}

HistoryStore::DeliveryEntry deliveryEntry(const SendQueue::DeliveryMatch& match)
{
    HistoryStore::DeliveryEntry e;
    e.alarmKey = match.part.alarmKey;
    e.position = match.part.position;
    e.attempt = match.part.attempt;
    e.part = match.part.part;
    switch (match.delivery) {
    case Delivery::Delivered: e.delivery = HistoryStore::kDelivered; break;
    case Delivery::Failed: e.delivery = HistoryStore::kDeliveryFailed; break;
    default: e.delivery = HistoryStore::kPending; break;
    }
    e.status = match.status;
    e.dischargedAt = match.at;
    e.readAt = QDateTime::currentDateTime();
    return e;
}

} // namespace HistoryRecording

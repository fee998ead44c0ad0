#include "app/history_recording.h"

namespace HistoryRecording {

HistoryStore::AlarmEntry alarmEntry(const Alert& alert, const QString& station)
{
    HistoryStore::AlarmEntry e;
    e.key = alert.key;
    e.station = station;
    e.readAt = alert.readAt;
    e.reportedRoom = alert.reportedRoom;
    // Without a member the entry ends here: the member's room and names keep their defaults, and
    // reportedRoom is the only room it holds.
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
    e.position = record.alert.isEscalation ? HistoryStore::kFirstDutyPosition + record.alert.dutyIndex
                                           : record.index + 1;
    e.attempt = n.attempt;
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
    default: e.verdict = HistoryStore::kNotSent; break;
    }
    e.final = n.isFinal();
    e.modemWords = n.modemWords.isEmpty() ? n.lineError : n.modemWords;
    if (record.okMissing)
        e.modemWords += QStringLiteral(" [sent: the network's receipt came, its OK did not]");
    e.messageReference = record.messageReference;
    e.reportAsked = record.reportAsked;
    e.startedAt = record.startedAt;
    e.verdictAt = record.verdictAt;
    return e;
}

HistoryStore::DeliveryEntry deliveryEntry(const StatusReport& report)
{
    HistoryStore::DeliveryEntry e;
    e.reference = QString::number(report.reference);
    e.recipient = report.recipient;
    switch (report.outcome()) {
    case StatusReport::Outcome::Delivered: e.delivery = HistoryStore::kDelivered; break;
    case StatusReport::Outcome::Failed: e.delivery = HistoryStore::kDeliveryFailed; break;
    case StatusReport::Outcome::Pending: e.delivery = HistoryStore::kPending; break;
    }
    e.status = report.status;
    e.dischargedAt = report.dischargeTime;
    e.readAt = QDateTime::currentDateTime();
    return e;
}

} // namespace HistoryRecording

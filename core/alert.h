#pragma once

#include "core/member_record.h"
#include "core/reply_code.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One SMS the sender sends, to the numbers it names, with what it says: an
// alarm's message to its room's numbers, the alarm's message to one duty
// number, an operator's test, or a notice of the station's own. An alarm's
// alert carries a copy of the member record as it was stored when the
// report was read: who receives it and what it says come from this copy
// only, so nothing done afterwards in the windows changes them.
struct Alert {
    enum class Kind {
        Alarm,         // an alarm's message to its room's numbers
        Escalation,    // an alarm's message to one duty number
        OperatorTest,  // a test message the operator sent
        StationNotice, // the station's own: an answer to a phone, a notice to the duty numbers
    };
    Kind kind = Kind::Alarm;
    int id = 0; // counts the alarms of this run of the program, from 1
    // Unique across runs and stations: names the alarm in the history. An
    // escalation has its alarm's key.
    QString key;
    QDateTime readAt;
    QString reportedRoom;
    std::optional<StoredMember> member;
    // The database did not answer in time: the member comes from the members last read.
    bool fromLastRead = false;
    // An escalation: its number's place in the duty list.
    int dutyIndex = 0;
    // An escalation: once its SMS is sent, the number is called and rings
    // this long; 0 for no call.
    int callSeconds = 0;
    // Read back from the station's journal at start: the program had stopped
    // before it was done.
    bool resumed = false;
    // An alarm's and its escalations': the code a reply acknowledges it
    // with (ReplyCode); empty when replies acknowledge nothing.
    QString replyCode;

    static constexpr int kNumberCount = 3; // the occupant's two, the police station's
    static constexpr int kFirstDutyPosition = 4;

    bool isEscalation() const { return kind == Kind::Escalation; }
    // About an alarm (its room's message or an escalation), not a message of the operator's or the station's.
    bool isAboutAlarm() const { return kind == Kind::Alarm || kind == Kind::Escalation; }
    // To one number only.
    bool isSingle() const { return kind != Kind::Alarm; }

    // Where the number at index stands in the history: 1, 2, 3 (police), and
    // the duty numbers from kFirstDutyPosition on.
    int position(int index) const { return isEscalation() ? kFirstDutyPosition + dutyIndex : index + 1; }

    bool isNamed() const { return member && !member->record.name.isEmpty(); }
    QString number(int index) const
    {
        if (!member)
            return {};
        const MemberRecord& r = member->record;
        return index == 0 ? r.phone1 : index == 1 ? r.phone2 : r.phone3;
    }
    QString message() const { return member ? member->record.message : QString(); }
    // The text that goes: the message, and the line with the reply code when there is one.
    QString smsText() const { return replyCode.isEmpty() ? message() : ReplyCode::withLine(message(), replyCode); }
    // "3108 Somchai Jaidee": how the windows name the alarm.
    QString caption() const
    {
        if (!member)
            return reportedRoom;
        const MemberRecord& r = member->record;
        return QStringLiteral("%1 %2 %3").arg(reportedRoom, r.name, r.surname).trimmed();
    }
};

#pragma once

#include "core/member_record.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// One alarm as it was decided when its report was read: the room the device
// reported and a copy of the member record then stored for it. Who receives
// the alert and what it says come from this copy only, so nothing done
// afterwards in the windows changes them.
struct Alert {
    int id = 0; // counts the alarms of this run of the program, from 1
    QString key; // unique across runs and stations: names the alarm in the history
    QDateTime readAt;
    QString reportedRoom;
    std::optional<StoredMember> member;
    bool isTest = false; // a test message the operator sent, no alarm
    // With isTest: a message of the station's own (an answer to a phone, a
    // notice to the duty numbers), not the operator's.
    bool isNotice = false;
    // The database did not answer in time: the member comes from the members last read.
    bool fromLastRead = false;
    // Reports of the same room that came while the alarm was not acknowledged.
    int repeats = 0;
    // When the alarm went to the duty numbers, and to which; invalid and
    // empty until then (the numbers are not kept across a restart).
    QDateTime escalatedAt;
    QStringList escalatedTo;
    // Once escalated: how far the duty SMS got, the furthest of them.
    enum class DutyProgress { Queued, Sent, Delivered };
    DutyProgress dutyProgress = DutyProgress::Queued;
    // An escalation: the alarm's message to one duty number, whose place in
    // the duty list is dutyIndex. Its key is the alarm's.
    bool isEscalation = false;
    int dutyIndex = 0;
    // An escalation: once its SMS is sent, the number is called and rings
    // this long; 0 for no call.
    int callSeconds = 0;
    // Read back from the station's journal at start: the program had stopped
    // before the alarm was acknowledged.
    bool resumed = false;

    static constexpr int kNumberCount = 3; // the occupant's two, the police station's
    static constexpr int kFirstDutyPosition = 4;

    // Where the number at index stands in the history: 1, 2, 3 (police), and
    // the duty numbers from kFirstDutyPosition on.
    int position(int index) const { return isEscalation ? kFirstDutyPosition + dutyIndex : index + 1; }

    bool isNamed() const { return member && !member->record.name.isEmpty(); }
    QString number(int index) const
    {
        if (!member)
            return {};
        const MemberRecord& r = member->record;
        return index == 0 ? r.phone1 : index == 1 ? r.phone2 : r.phone3;
    }
    QString message() const { return member ? member->record.message : QString(); }
    // "3108 Somchai Jaidee": how the windows name the alarm.
    QString caption() const
    {
        if (!member)
            return reportedRoom;
        const MemberRecord& r = member->record;
        return QStringLiteral("%1 %2 %3").arg(reportedRoom, r.name, r.surname).trimmed();
    }
};

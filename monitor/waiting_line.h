#pragma once

#include "core/alarm.h"

#include <QString>
#include <optional>

// One line of the waiting list, for an alarm not yet acknowledged: its room
// and member, how many times the room reported, how far its escalation got,
// and whether it was found from the members last read or read before the
// station last stopped. The same words whether the desk holds the station
// or views one.
struct WaitingLine {
    QString caption; // "3108 Somchai Jaidee"
    bool fromLastRead = false;
    int repeats = 0;
    std::optional<Alarm::DutyProgress> duty; // none: not escalated
    bool resumed = false;

    QString text() const;
};

// "3108 รับทราบโดย 0812345678 เวลา 02:14": who acknowledged a room, whole.
QString acknowledgedNote(const QString& rooms, const QString& by, const QDateTime& at);

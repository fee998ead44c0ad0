#pragma once

#include "roomprog/room_programming_line.h"

class AlarmWatch;
class AlertDesk;

// The room-number window's line in the station's own process: the alarm
// watch writes the frame and reads the answer on the line it owns, on the
// alarm thread, while it goes on reading alarms.
class WatchedProgrammingLine : public RoomProgrammingLine {
    Q_OBJECT
public:
    WatchedProgrammingLine(AlarmWatch& watch, AlertDesk& desk, QObject* parent = nullptr);

    void writeFrame(int room) override;
    void askAnswer() override;
    void cancel() override;
    QList<WaitingRoom> waitingRooms() const override;

private:
    AlarmWatch& m_watch;
    AlertDesk& m_desk;
    bool m_asked = false; // another window's answer is not this one's
};

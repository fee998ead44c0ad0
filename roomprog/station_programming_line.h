#pragma once

#include "roomprog/room_programming_line.h"

class StationLink;

// The room-number window's line at a desk of a station in another process:
// the station owns the alarm line, and writes the frame and reads the
// device's answer by the desks' commands "room-frame" and "room-answer"
// (docs/protocol.md, "Room numbers").
class StationProgrammingLine : public RoomProgrammingLine {
    Q_OBJECT
public:
    explicit StationProgrammingLine(StationLink& link, QObject* parent = nullptr);

    void writeFrame(int room) override;
    void askAnswer() override;
    void cancel() override;
    QList<WaitingRoom> waitingRooms() const override;
    QString stationAway() const override;

private:
    StationLink& m_link;
    QString m_frameId;  // the last "room-frame" sent
    QString m_frameRefused; // why the station did not write it, in the operator's words
    QString m_answerId; // the "room-answer" whose result this window awaits
};

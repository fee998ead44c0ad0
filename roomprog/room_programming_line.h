#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What the room-number window needs of its station: a line to the alarm
// devices that writes a room number's frame and, asked, reads the device's
// answer; and the rooms whose alarms wait, so that the window can say so.
// The station may be in this process (the alarm watch) or another (its
// desks' socket): the window is the same for both.
class RoomProgrammingLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Writes the frame of room (0..9999) and keeps what the devices send back.
    virtual void writeFrame(int room) = 0;
    // Reads what came back since the frame, acknowledges it to the devices,
    // and answers with answered().
    virtual void askAnswer() = 0;
    // Nothing more is read for the window.
    virtual void cancel() = 0;

    struct WaitingRoom {
        QString room;
        QString caption; // "3108 Somchai Jaidee"
    };
    // The alarms not acknowledged, oldest first.
    virtual QList<WaitingRoom> waitingRooms() const = 0;
    // Empty, or that the station cannot be reached, in the operator's words.
    virtual QString stationAway() const { return {}; }

Q_SIGNALS:
    // The device's answer (hexadecimal digits, maybe none); problem is empty,
    // or why no answer could be read, in the operator's words.
    void answered(const QString& reply, const QString& problem);
    void waitingRoomsChanged();
    void stationAwayChanged();
};

#include "roomprog/watched_programming_line.h"

#include "alarm/alarm_watch.h"
#include "alarm/alert_desk.h"
#include "core/room_frame.h"
#include "ui/desk_texts.h"

WatchedProgrammingLine::WatchedProgrammingLine(AlarmWatch& watch, AlertDesk& desk, QObject* parent)
    : RoomProgrammingLine(parent), m_watch(watch), m_desk(desk)
{
    connect(&m_watch, &AlarmWatch::programmingAnswered, this, [this](const QString& reply, const QString& lineError) {
        if (!std::exchange(m_asked, false))
            return;
        // The cable, not the device: which line and why.
        Q_EMIT answered(reply, lineError.isEmpty() ? QString() : DeskTexts::kAlarmLineClosed.arg(lineError));
    });
    connect(&m_desk, &AlertDesk::changed, this, &RoomProgrammingLine::waitingRoomsChanged);
}

void WatchedProgrammingLine::writeFrame(int room) { m_watch.writeRoomFrame(RoomFrame::frameFor(room)); }

void WatchedProgrammingLine::askAnswer()
{
    m_asked = true;
    m_watch.answerRoomFrame(RoomFrame::kAcknowledge);
}

void WatchedProgrammingLine::cancel()
{
    m_asked = false;
    m_watch.cancelRoomFrame();
}

QList<RoomProgrammingLine::WaitingRoom> WatchedProgrammingLine::waitingRooms() const
{
    QList<WaitingRoom> rooms;
    for (const Alarm& alarm : m_desk.unacknowledged())
        rooms.append({alarm.alert.reportedRoom, alarm.alert.caption()});
    return rooms;
}

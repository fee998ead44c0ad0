#include "service/desk_room_programming.h"

#include "alarm/alarm_watch.h"
#include "core/room_frame.h"

DeskRoomProgramming::DeskRoomProgramming(AlarmWatch& watch, QObject* parent) : QObject(parent), m_watch(watch)
{
    // Queued from the alarm thread; an answer the station's own window asked
    // for finds nothing awaited here.
    connect(&m_watch, &AlarmWatch::programmingAnswered, this, [this](const QString& reply, const QString& lineError) {
        if (!m_awaited)
            return;
        const Answer answer = std::exchange(m_awaited, {});
        release();
        answer({{"reply", reply}, {"lineError", lineError}}, {});
    });
}

bool DeskRoomProgramming::isOne(const QString& type)
{
    return type == QLatin1String("room-frame") || type == QLatin1String("room-answer") ||
           type == QLatin1String("room-cancel");
}

bool DeskRoomProgramming::heldByAnother(const QObject* desk) const
{
    return m_holder && m_holder != desk && m_heldSince.elapsed() < kHoldMs;
}

void DeskRoomProgramming::run(const QObject* desk, const QString& who, const QJsonObject& command,
                              const Answer& answer)
{
    const QString type = command.value("type").toString();
    if (heldByAnother(desk))
        return answer({}, QStringLiteral("busy: %1 is writing a room number on the alarm line").arg(m_holderName));
    if (type == QLatin1String("room-frame")) {
        const std::optional<int> room = RoomFrame::roomNumberOf(command.value("room").toString());
        if (!room)
            return answer({}, "room: 1 to 4 digits");
        if (m_awaited) // its earlier question is overtaken by the new frame
            std::exchange(m_awaited, {})({}, "overtaken by a new frame");
        m_holder = desk;
        m_holderName = who;
        m_heldSince.start();
        m_watch.writeRoomFrame(RoomFrame::frameFor(*room));
        answer({}, {});
    } else if (type == QLatin1String("room-answer")) {
        if (m_holder != desk)
            return answer({}, "no frame written: send room-frame first");
        if (m_awaited)
            return answer({}, "an answer is awaited already");
        m_awaited = answer;
        m_watch.answerRoomFrame(RoomFrame::kAcknowledge);
    } else {
        if (m_holder == desk) {
            m_awaited = {};
            release();
            m_watch.cancelRoomFrame();
        }
        answer({}, {});
    }
}

void DeskRoomProgramming::left(const QObject* desk)
{
    if (m_holder != desk)
        return;
    m_awaited = {};
    release();
    m_watch.cancelRoomFrame();
}

void DeskRoomProgramming::release()
{
    m_holder = nullptr;
    m_holderName.clear();
}

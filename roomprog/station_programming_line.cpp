#include "roomprog/station_programming_line.h"

#include "core/shown_text.h"
#include "link/station_link.h"
#include "ui/desk_texts.h"

namespace {
const ShownText kStationAway =
    QT_TRANSLATE_NOOP("Kestravo", "ขาดการเชื่อมต่อกับสถานี จึงเขียนหมายเลขห้องไม่ได้");
const ShownText kLineBusy =
    QT_TRANSLATE_NOOP("Kestravo", "อีกจอหนึ่งกำลังเขียนหมายเลขห้องทางสายสัญญาณเตือนอยู่ กรุณาลองใหม่ในอีกสักครู่");
}

StationProgrammingLine::StationProgrammingLine(StationLink& link, QObject* parent)
    : RoomProgrammingLine(parent), m_link(link)
{
    connect(&m_link, &StationLink::answered, this, [this](const QString& id, const QJsonObject& result) {
        if (!id.isEmpty() && id == m_frameId && !result.value("ok").toBool()) {
            // Another desk holds the line: the answer asked for next says so.
            const QString error = result.value("error").toString();
            m_frameRefused = error.startsWith(QLatin1String("busy:")) ? QString(kLineBusy) : error;
            return;
        }
        if (id.isEmpty() || id != m_answerId)
            return;
        m_answerId.clear();
        const QString lineError = result.value("lineError").toString();
        if (!result.value("ok").toBool())
            Q_EMIT answered({}, result.value("error").toString());
        else
            Q_EMIT answered(result.value("reply").toString(),
                            lineError.isEmpty() ? QString() : DeskTexts::kAlarmLineClosed.arg(lineError));
    });
    connect(&m_link, &StationLink::connectionChanged, this, [this](bool connected) {
        // A result the station will never send: the window hears why now.
        if (!connected && !m_answerId.isEmpty()) {
            m_answerId.clear();
            Q_EMIT answered({}, kStationAway);
        }
        Q_EMIT stationAwayChanged();
    });
    connect(&m_link, &StationLink::alarmsChanged, this, &RoomProgrammingLine::waitingRoomsChanged);
}

void StationProgrammingLine::writeFrame(int room)
{
    m_frameRefused.clear();
    m_frameId = m_link.send(QStringLiteral("room-frame"), {{"room", QString::number(room)}});
}

void StationProgrammingLine::askAnswer()
{
    if (!m_frameRefused.isEmpty()) {
        Q_EMIT answered({}, std::exchange(m_frameRefused, {}));
        return;
    }
    m_answerId = m_link.send(QStringLiteral("room-answer"));
    if (m_answerId.isEmpty())
        Q_EMIT answered({}, kStationAway);
}

void StationProgrammingLine::cancel()
{
    m_answerId.clear();
    m_link.send(QStringLiteral("room-cancel"));
}

QString StationProgrammingLine::stationAway() const
{
    return m_link.isConnected() ? QString() : DeskTexts::kStationLost.arg(m_link.stationName());
}

QList<RoomProgrammingLine::WaitingRoom> StationProgrammingLine::waitingRooms() const
{
    QList<WaitingRoom> rooms;
    for (const QJsonObject& alarm : m_link.alarms())
        rooms.append({alarm.value("room").toString(), alarm.value("caption").toString()});
    return rooms;
}

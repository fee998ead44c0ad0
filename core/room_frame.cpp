/*
 * Turns a typed room into the bytes a device takes, and checks the device's answer against what
 * was typed.
 */
#include "core/room_frame.h"

#include "core/hex_text.h"
#include "core/room_key.h"

namespace RoomFrame {

std::optional<int> roomNumberOf(const QString& text)
{
    // Four digits end at 9999, so toInt() cannot overflow and the value fits the frame's two
    // bytes.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toInt();
}

QByteArray frameFor(int roomNumber)
{
    QByteArray frame;
    frame.append(char(0xFE));
    frame.append(char(0xA1));
    // Room 3108 is 0x0C24: high byte 0C, low byte 24.
    frame.append(char((roomNumber >> 8) & 0xFF));
    frame.append(char(roomNumber & 0xFF));
    frame.append(char(0x00));
    frame.append(char(0xFD));
    return frame;
}

bool replyConfirms(const QString& reply, const QString& typedRoom)
{
    // A device holds a number: 0312 typed comes back as 312.
    const QString replied = hexTextToDecimalText(reply);
    // Reply "0138" decodes to "312", which matches a typed "0312".
    if (RoomKey::isDigits(typedRoom))
        return RoomKey::isDigits(replied) && RoomKey::same(replied, typedRoom);
    return !typedRoom.isEmpty() && replied == typedRoom;
}

} // namespace RoomFrame

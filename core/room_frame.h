#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The frame that writes a room number into an alarm device:
// FE A1 high low 00 FD, the room number as a 16-bit value.
namespace RoomFrame {

constexpr quint8 kAcknowledge = 0xFA; // written after every reply check

// Only 1 to 4 decimal digits make a room number a device can hold.
std::optional<int> roomNumberOf(const QString& text);

QByteArray frameFor(int roomNumber);

// True when the device's reply, hexadecimal digits, names the room typed,
// compared as a number.
bool replyConfirms(const QString& reply, const QString& typedRoom);

} // namespace RoomFrame

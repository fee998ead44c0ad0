#pragma once

#include <QString>

// Room numbers are compared as numbers when both are decimal digits, so that a
// member stored as "0312" is found by a device that reports 312. Any other
// text compares exactly. An empty room matches nothing.
namespace RoomKey {

inline bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The text a room number is compared by: digits without leading zeros ("0"
// for zeros only), any other text as it is.
inline QString of(const QString& room)
{
    if (!isDigits(room))
        return room;
    int first = 0;
    while (first < room.size() - 1 && room.at(first) == QLatin1Char('0'))
        ++first;
    return room.mid(first);
}

inline bool same(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && of(a) == of(b);
}

} // namespace RoomKey

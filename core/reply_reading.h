#pragma once

#include <QString>
#include <QStringList>

// What a message that a phone sent the station asks for, read from its
// text: trimmed, case ignored. "รับ", "รับทราบ", "ok", "1" and the words of
// the ack_words setting acknowledge (followed by a room: "รับ 3108", that
// room's alarm); "รับทั้งหมด" acknowledges every alarm; "สถานะ" or
// "status" asks how the station is. Anything else asks for nothing.
namespace ReplyReading {

enum class Kind { Acknowledge, AcknowledgeAll, Status, Other };

struct Reading {
    Kind kind = Kind::Other;
    QString room; // the room an acknowledgement names; empty: the latest alarm
};

Reading read(const QString& text, const QStringList& moreAckWords = {});

} // namespace ReplyReading

#pragma once

#include <QString>
#include <QStringList>

// What a message that a phone sent the station asks for, read from its
// text: trimmed, case ignored. "รับ", "รับทราบ", "ok", "1" and the words of
// the ack_words setting acknowledge, alone or followed by a word that names
// the alarm ("รับ 4821", its reply code; "รับ 3108", its room); four digits
// alone ("4821") acknowledge too. "รับทั้งหมด" acknowledges every alarm,
// followed by the duty code ("รับทั้งหมด 123456"); "สถานะ" or "status" asks
// how the station is. Anything else asks for nothing.
namespace ReplyReading {

enum class Kind { Acknowledge, AcknowledgeAll, Status, Other };

struct Reading {
    Kind kind = Kind::Other;
    // What names the alarm: a reply code or a room (empty: none), or the
    // duty code after "รับทั้งหมด".
    QString named;
};

Reading read(const QString& text, const QStringList& moreAckWords = {});

} // namespace ReplyReading

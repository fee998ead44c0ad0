/*
 * Matches the whole text against the fixed word lists first, and only then tries it as an
 * acknowledging word with a room behind it.
 */
#include "core/reply_reading.h"

#include <QRegularExpression>

namespace ReplyReading {

namespace {
const QStringList kAckWords = {QStringLiteral("1"), QStringLiteral("ok"), QStringLiteral("รับ"),
                               QStringLiteral("รับทราบ")};
const QStringList kAllWords = {QStringLiteral("รับทั้งหมด")};
const QStringList kStatusWords = {QStringLiteral("สถานะ"), QStringLiteral("status")};

bool isOneOf(const QString& word, const QStringList& words)
{
    for (const QString& each : words) {
        if (word.compare(each.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

Reading read(const QString& text, const QStringList& moreAckWords)
{
    // Inner runs of blanks shrink to one as well, so "ok   3108" splits cleanly at its last blank
    // below.
    const QString trimmed = text.simplified();
    if (isOneOf(trimmed, kAllWords))
        return {Kind::AcknowledgeAll, {}};
    if (isOneOf(trimmed, kStatusWords))
        return {Kind::Status, {}};
    const QStringList ackWords = kAckWords + moreAckWords;
    if (isOneOf(trimmed, ackWords))
        return {Kind::Acknowledge, {}};
    // A word and a room after it.
    const int blank = trimmed.lastIndexOf(QLatin1Char(' '));
    static const QRegularExpression room(QStringLiteral("^[0-9A-Za-z-]{1,8}$"));
    // Splitting at the last blank lets an added acknowledging word contain blanks itself. If the
    // tail does not look like a room, the message falls through to Other.
    if (blank > 0 && isOneOf(trimmed.left(blank), ackWords) && room.match(trimmed.mid(blank + 1)).hasMatch())
        return {Kind::Acknowledge, trimmed.mid(blank + 1)};
    return {};
}

} // namespace ReplyReading

#include "core/reply_reading.h"

#include "core/reply_code.h"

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
    const QString trimmed = text.simplified();
    // The word before the last blank, and the one after it.
    const int blank = trimmed.lastIndexOf(QLatin1Char(' '));
    const QString head = blank > 0 ? trimmed.left(blank) : trimmed;
    const QString tail = blank > 0 ? trimmed.mid(blank + 1) : QString();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,8}$"));
    if (isOneOf(trimmed, kAllWords))
        return {Kind::AcknowledgeAll, {}};
    if (blank > 0 && isOneOf(head, kAllWords) && digits.match(tail).hasMatch())
        return {Kind::AcknowledgeAll, tail};
    if (isOneOf(trimmed, kStatusWords))
        return {Kind::Status, {}};
    const QStringList ackWords = kAckWords + moreAckWords;
    if (isOneOf(trimmed, ackWords))
        return {Kind::Acknowledge, {}};
    if (ReplyCode::isCodeShaped(trimmed))
        return {Kind::Acknowledge, trimmed};
    // A word and a code or a room after it.
    static const QRegularExpression room(QStringLiteral("^[0-9A-Za-z-]{1,8}$"));
    if (blank > 0 && isOneOf(head, ackWords) && room.match(tail).hasMatch())
        return {Kind::Acknowledge, tail};
    return {};
}

} // namespace ReplyReading

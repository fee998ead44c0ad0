/*
 * Collects message parts in a map until a message is whole or has waited too long. Each call of
 * add files one part and returns the joined message once the last one is in; takeOverdue gives up
 * on the rest and returns them with gaps marked. Both leave the joining to joined() and then drop
 * the entry. Nothing here runs on a timer, so the caller must call takeOverdue from time to time
 * and pass the same clock to both.
 */
#include "pdu/concatenated_messages.h"

#include "pdu/number_key.h"

std::optional<ConcatenatedMessages::Message> ConcatenatedMessages::add(const DeliverPdu& pdu, qint64 nowMs,
                                                                       qint64 tag)
{
    // A part numbered outside 1..count joins nothing: it is read alone, so
    // that parts 0 and 3 of two never make a "whole" message.
    if (!pdu.part || pdu.part->count <= 1 || pdu.part->number < 1 || pdu.part->number > pdu.part->count) {
        // A count of 1 with one part makes joined() report it complete; m_waiting is not touched.
        Waiting single;
        single.count = 1;
        single.parts.insert(1, pdu);
        single.tags.append(tag);
        return joined(single);
    }
    // The same sender in any form: a network may give the number either way.
    const QString sender = pdu.namedOriginator ? pdu.originator : numberKey(pdu.originator);
    // The count is in the key too, so a three-part and a two-part message with the same sender and
    // reference stay apart.
    const QString key = QStringLiteral("%1|%2|%3").arg(sender).arg(pdu.part->reference).arg(pdu.part->count);
    auto found = m_waiting.find(key);
    if (found == m_waiting.end())
        found = m_waiting.insert(key, Waiting{nowMs, pdu.part->count, {}, {}});
    // The first copy of a part is kept. A repeated one leaves the size alone, so it cannot
    // complete a message, but its tag is still returned to the caller.
    if (!found->parts.contains(pdu.part->number))
        found->parts.insert(pdu.part->number, pdu);
    found->tags.append(tag);
    if (found->parts.size() < found->count)
        return std::nullopt;
    // Joined before the erase, which makes found invalid.
    const Message message = joined(*found);
    m_waiting.erase(found);
    return message;
}

QList<ConcatenatedMessages::Message> ConcatenatedMessages::takeOverdue(qint64 nowMs)
{
    QList<Message> overdue;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        // The wait runs from the first part, and later parts do not extend it. At exactly 600,000
        // ms the message is overdue.
        if (nowMs - it->firstAtMs < kWaitMs) {
            ++it;
            continue;
        }
        overdue.append(joined(*it));
        it = m_waiting.erase(it);
    }
    return overdue;
}

ConcatenatedMessages::Message ConcatenatedMessages::joined(const Waiting& waiting)
{
    // There must be at least one part, which add() ensures. The map is sorted by number, so this
    // is the lowest part present, not the earliest to arrive.
    const DeliverPdu& first = waiting.parts.first();
    Message message;
    message.originator = first.originator;
    message.namedOriginator = first.namedOriginator;
    message.centreTime = first.centreTime;
    message.complete = waiting.parts.size() >= waiting.count;
    message.tags = waiting.tags;
    // With parts 1 and 3 of three, the text is that of part 1, "…", then that of part 3.
    for (int number = 1; number <= waiting.count; ++number) {
        const auto part = waiting.parts.constFind(number);
        message.text += part != waiting.parts.constEnd() ? part->text : QString(QChar(kMissingPart));
    }
    return message;
}

#pragma once

#include "pdu/deliver_pdu.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// Joins the parts of concatenated messages, whatever order they come in. A
// message whose parts stop coming is given, after kWaitMs, as far as it
// came: its missing parts marked, never dropped.
class ConcatenatedMessages {
public:
    static constexpr qint64 kWaitMs = 10 * 60 * 1000;
    static constexpr char16_t kMissingPart = u'\u2026'; // "…" where a part never came

    struct Message {
        QString originator;
        bool namedOriginator = false;
        QDateTime centreTime; // of its first part
        QString text;
        bool complete = true;
        QList<qint64> tags; // those its parts were added with, in the order they came
    };

    // A message of one part comes back at once; a part, once every part
    // of its message has come. A part that came already adds only its tag.
    // tag: the caller's name for the part (where it keeps it).
    std::optional<Message> add(const DeliverPdu& pdu, qint64 nowMs, qint64 tag = 0);
    // The messages whose first part came kWaitMs or more ago.
    QList<Message> takeOverdue(qint64 nowMs);
    int waitingMessages() const { return int(m_waiting.size()); }

private:
    struct Waiting {
        qint64 firstAtMs = 0;
        int count = 0;
        QMap<int, DeliverPdu> parts; // by part number
        QList<qint64> tags;
    };
    static Message joined(const Waiting& waiting);

    QMap<QString, Waiting> m_waiting; // by sender, reference and count
};

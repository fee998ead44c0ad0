#pragma once

#include "alarm/handled_reply.h"
#include "core/alarm.h"
#include "modem/sms_sender.h"

#include <QDateTime>
#include <QList>
#include <optional>

// Alarms acknowledged, and everything that follows from it: the escalation
// SMS that will not go now, and the phone's message that acknowledged them,
// if one did. Journaled as one decision, so that a stop between its parts cannot
// leave an alarm acknowledged whose escalation is still to be sent, or a
// message handled that acknowledges again.
struct Acknowledgement {
    QList<Alarm> alarms;
    QDateTime at;
    QList<SmsSender::AttemptRecord> withdrawn;
    std::optional<HandledReply> reply;
    // Who acknowledged at a desk ("guard at desk 4242"); empty for a phone's reply.
    QString by;
};

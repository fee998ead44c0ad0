#pragma once

#include "alarm/acknowledgement.h"
#include "alarm/handled_reply.h"
#include "core/alarm.h"
#include "modem/modem_status.h"
#include "modem/sms_sender.h"

#include <QJsonObject>

// How the desks' protocol writes the station's values (docs/protocol.md):
// one JSON object each, with names that stay as they are.
namespace EventBodies {

QJsonObject alarm(const Alarm& alarm);
QJsonObject repeat(const Alarm& alarm, const QDateTime& at);
QJsonObject escalation(const Alarm& alarm, const QList<Alert>& duties);
QJsonObject acknowledgement(const Acknowledgement& acknowledgement);
QJsonObject attempt(const SmsSender::AttemptRecord& record);
QJsonObject delivery(const SendQueue::DeliveryMatch& match);
QJsonObject call(const SmsSender::CallRecord& record);
QJsonObject reply(const HandledReply& reply);
QJsonObject modem(const ModemStatus& status);
QJsonObject alarmLine(bool open, const QString& error);

QString time(const QDateTime& at);

} // namespace EventBodies

#pragma once

#include "storage/history_store.h"
#include "core/alert.h"
#include "modem/sms_sender.h"

// What the history keeps of an alarm and of a send attempt.
namespace HistoryRecording {

HistoryStore::AlarmEntry alarmEntry(const Alert& alert, const QString& station);
HistoryStore::AttemptEntry attemptEntry(const SmsSender::AttemptRecord& record);
HistoryStore::DeliveryEntry deliveryEntry(const StatusReport& report);

} // namespace HistoryRecording

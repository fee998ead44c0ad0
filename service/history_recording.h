#pragma once

#include "history/history_store.h"
#include "core/alert.h"
#include "modem/sms_sender.h"

// What the history keeps of an alarm and of a send attempt.
namespace HistoryRecording {

HistoryStore::AlarmEntry alarmEntry(const Alert& alert, const QString& station);
HistoryStore::AttemptEntry attemptEntry(const SmsSender::AttemptRecord& record);
HistoryStore::DeliveryEntry deliveryEntry(const SendQueue::DeliveryMatch& match);

// How the history marks an attempt that was under way when the program
// stopped, made again at start: its message may have left twice.
inline const QString kResentAfterRestart = QStringLiteral("ส่งซ้ำหลังเริ่มโปรแกรมใหม่");

} // namespace HistoryRecording

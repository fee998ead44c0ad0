#include "monitor/waiting_line.h"

#include "core/shown_text.h"

#include <QDateTime>

namespace {
// The database did not answer in time: the operator knows whose numbers were used.
const ShownText kFromLastRead =
    QT_TRANSLATE_NOOP("Kestravo", "%1 (จากข้อมูลที่อ่านไว้)"); // the status bar says why
const QString kReports = QStringLiteral(" ×%1"); // how many reports the room sent
// How far the escalation got: queued, sent, delivered.
const ShownText kDutyQueued = QT_TRANSLATE_NOOP("Kestravo", " (กำลังแจ้งผู้ดูแล)");
const ShownText kDutySent = QT_TRANSLATE_NOOP("Kestravo", " (แจ้งผู้ดูแลแล้ว)");
const ShownText kDutyDelivered = QT_TRANSLATE_NOOP("Kestravo", " (ผู้ดูแลได้รับแล้ว)");
// Read before the program last stopped, and not acknowledged then.
const ShownText kResumed = QT_TRANSLATE_NOOP("Kestravo", " (ต่อจากก่อนปิดโปรแกรม)");
// Somebody who was alerted replied from the phone, or a desk stopped it.
const ShownText kAcknowledgedBy = QT_TRANSLATE_NOOP("Kestravo", "รับทราบโดย %1 เวลา %2");

QString dutyMark(Alarm::DutyProgress progress)
{
    switch (progress) {
    case Alarm::DutyProgress::Queued: return kDutyQueued;
    case Alarm::DutyProgress::Sent: return kDutySent;
    case Alarm::DutyProgress::Delivered: return kDutyDelivered;
    }
    return {};
}
} // namespace

QString WaitingLine::text() const
{
    QString line = fromLastRead ? kFromLastRead.arg(caption) : caption;
    if (repeats > 0)
        line += kReports.arg(repeats + 1);
    if (duty)
        line += dutyMark(*duty);
    if (resumed)
        line += kResumed;
    return line;
}

QString acknowledgedNote(const QString& rooms, const QString& by, const QDateTime& at)
{
    return rooms + QLatin1Char(' ') + kAcknowledgedBy.arg(by, at.toString(QStringLiteral("HH:mm")));
}

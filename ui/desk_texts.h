#pragma once

#include <QColor>
#include <QString>

// What more than one window says or shows alike: the titles of the windows
// that the main window's menu opens (the command and the window share its
// name), messages about the alarm line and the database, and the colours of
// a verdict.
namespace DeskTexts {

inline const QString kHistoryTitle = QStringLiteral("ประวัติการแจ้งเตือน");
inline const QString kTestSmsTitle = QStringLiteral("ส่ง SMS ทดสอบ");
inline const QString kDutySettingsTitle = QStringLiteral("ตั้งค่าการแจ้งผู้ดูแล");
inline const QString kCancel = QStringLiteral("ยกเลิก");
inline const QString kClose = QStringLiteral("ปิด");
inline const QString kAlarmLineClosed = QStringLiteral("ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)");
// The last line of a list of waiting rooms cut to its place.
inline const QString kMoreRooms = QStringLiteral("และอีก %1 ห้อง");
inline const QString kDatabaseNoAnswer = QStringLiteral("ฐานข้อมูลไม่ตอบภายใน %1 วินาที");

// Ready, sent, normal.
inline const QColor kGoodColour = QColor(0, 128, 0);
// Whatever needs the operator: an alarm, a fault, a number not reached.
inline const QColor kProblemColour = QColor(Qt::red);

} // namespace DeskTexts

#pragma once

#include "core/shown_text.h"
#include <QColor>
#include <QString>

// What more than one window says or shows alike: the titles of the windows
// that the main window's menu opens (the command and the window share its
// name), messages about the alarm line and the database, and the colours of
// a verdict.
namespace DeskTexts {

inline const ShownText kHistoryTitle = QT_TRANSLATE_NOOP("Kestravo", "ประวัติการแจ้งเตือน");
inline const ShownText kTestSmsTitle = QT_TRANSLATE_NOOP("Kestravo", "ส่ง SMS ทดสอบ");
inline const ShownText kTestSent = QT_TRANSLATE_NOOP("Kestravo", "ส่ง SMS ทดสอบไปยังหมายเลข %1 สำเร็จ");
inline const ShownText kTestNotSent = QT_TRANSLATE_NOOP("Kestravo", "ส่ง SMS ทดสอบไปยังหมายเลข %1 ไม่สำเร็จ");
inline const ShownText kDutySettingsTitle = QT_TRANSLATE_NOOP("Kestravo", "ตั้งค่าการแจ้งผู้ดูแล");
inline const ShownText kCancel = QT_TRANSLATE_NOOP("Kestravo", "ยกเลิก");
inline const ShownText kClose = QT_TRANSLATE_NOOP("Kestravo", "ปิด");
// A desk whose station cannot be reached: what it shows is what it last heard.
inline const ShownText kStationLost = QT_TRANSLATE_NOOP(
    "Kestravo", "ขาดการเชื่อมต่อกับสถานี %1: แสดงข้อมูลล่าสุดที่ได้รับ และกำลังเชื่อมต่อใหม่");
inline const ShownText kAlarmLineClosed =
    QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถเปิดพอร์ตอนุกรม 1 (%1)");
// The last line of a list of waiting rooms cut to its place.
inline const ShownText kMoreRooms = QT_TRANSLATE_N_NOOP("Kestravo", "และอีก %n ห้อง");
inline const ShownText kStationNoAnswer = QT_TRANSLATE_NOOP("Kestravo", "สถานีไม่ตอบภายใน %1 วินาที");
inline const ShownText kDatabaseNoAnswer =
    QT_TRANSLATE_NOOP("Kestravo", "ฐานข้อมูลไม่ตอบภายใน %1 วินาที");

// Ready, sent, normal.
inline const QColor kGoodColour = QColor(0, 128, 0);
// Whatever needs the operator: an alarm, a fault, a number not reached.
inline const QColor kProblemColour = QColor(Qt::red);

} // namespace DeskTexts

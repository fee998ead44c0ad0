#include "ui/alarm_waiting_strip.h"

#include "ui/desk_texts.h"
#include "ui/thai_fonts.h"

#include <QCoreApplication>

namespace {
constexpr char kGivesWay[] = "kestravoGivesWayToAlarms";
} // namespace

AlarmWaitingStrip::AlarmWaitingStrip(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Label_alarm_waiting"));
    setFont(ThaiFonts::sansSerif(9, true));
    setWordWrap(true);
    ThaiFonts::setTextColour(this, DeskTexts::kProblemColour);
    hide();
}

void AlarmWaitingStrip::setWaiting(const QStringList& rooms)
{
    setText(QCoreApplication::translate("Kestravo", "มีสัญญาณเตือนรอรับทราบ %n ห้อง: %1 (ที่หน้าจอหลัก)", "",
                                        int(rooms.size()))
                .arg(rooms.join(QStringLiteral(", "))));
    setVisible(!rooms.isEmpty());
}

void AlarmWaitingStrip::markGivesWay(QWidget* window) { window->setProperty(kGivesWay, true); }

bool AlarmWaitingStrip::givesWay(const QWidget* window) { return window->property(kGivesWay).toBool(); }

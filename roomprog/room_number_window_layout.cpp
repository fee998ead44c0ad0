// The room-number window's controls, placed as the window was drawn up (in twips).
#include "core/shown_text.h"
#include "roomprog/room_number_window.h"
#include "ui/desk_texts.h"

#include "ui/working_field.h"
#include "ui/picture_button.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kTitleBarButtons = 120; // the icon, minimise, maximise and close
}

void RoomNumberWindow::buildLayout()
{
    auto* menuBar = new QMenuBar(this);
    QAction* back = menuBar->addAction(QCoreApplication::translate("Kestravo", "&Close"));
    back->setObjectName(QStringLiteral("Back"));
    connect(back, &QAction::triggered, this, &RoomNumberWindow::returnToMainWindow);

    QWidget* client = addMenuAndClientArea(this, menuBar, twipSize(2970, 3465));
    // Wide enough for its title beside a title bar's buttons: the drawn-up
    // width cut it. The client area keeps its size, in the middle.
    layout()->setAlignment(client, Qt::AlignHCenter);
    setMinimumWidth(
        std::max(client->width(),
                 fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + kTitleBarButtons));

    auto* frame =
        new QGroupBox(QCoreApplication::translate("Kestravo", "การบันทึกหมายเลขห้อง"), client);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twipRect(120, 120, 2775, 3255));
    frame->setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(frame, DeskTexts::kProblemColour);

    auto* roomFrame = new QGroupBox(QCoreApplication::translate("Kestravo", "หมายเลขห้อง"), frame);
    roomFrame->setObjectName(QStringLiteral("Frame4"));
    roomFrame->setGeometry(twipRect(120, 360, 2535, 855));
    ThaiFonts::setTextColour(roomFrame, Qt::blue);

    m_room = new QLineEdit(roomFrame);
    m_room->setObjectName(QStringLiteral("Text_ID_Name"));
    m_room->setGeometry(twipRect(120, 300, 2295, 435));
    m_room->setAlignment(Qt::AlignCenter);
    ThaiFonts::setTextColour(m_room, Qt::black);
    ThaiFonts::setBackground(m_room, QColor(255, 192, 128));
    connect(m_room, &QLineEdit::textChanged, this, &RoomNumberWindow::Text_ID_Name_Change);
    connect(m_room, &QLineEdit::textEdited, this, &RoomNumberWindow::checkDigits);

    QToolButton* ok = addPictureButton(
        frame, "Command2", QCoreApplication::translate("Kestravo", "OK"),
        QStringLiteral(":/icons/save.png"), twipRect(120, 1320, 2535, 855), {24, 24});
    connect(ok, &QToolButton::clicked, this, &RoomNumberWindow::writeTypedRoom);
    QToolButton* closeButton = addPictureButton(
        frame, "Command5", QCoreApplication::translate("Kestravo", "Close"),
        QStringLiteral(":/icons/back.png"), twipRect(120, 2280, 2535, 855), {24, 24});
    connect(closeButton, &QToolButton::clicked, this, &RoomNumberWindow::returnToMainWindow);
    // The keyboard alone: Enter in the field writes, Escape closes.
    connect(m_room, &QLineEdit::returnPressed, ok, &QToolButton::click);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, closeButton, &QToolButton::click);

    m_convest16 = addWorkingField(this, "Text_Convest_16");
    m_text1 = addWorkingField(this, "Text1");
    m_text2 = addWorkingField(this, "Text2");
    m_text3 = addWorkingField(this, "Text3");
    addWorkingField(this, "TextChkFont_2");

    m_replyTimer = addOneShotTimer(this, "Timer1");
    connect(m_replyTimer, &QTimer::timeout, this, &RoomNumberWindow::askForDeviceAnswer);
    buildWaitingAlarmsStrip();
}

void RoomNumberWindow::buildWaitingAlarmsStrip()
{
    // Above the client area, as wide as it; shown only while alarms wait.
    m_waitingStrip = new QWidget(this);
    m_waitingStrip->setObjectName(QStringLiteral("Frame_alarms_waiting"));
    m_waitingStrip->setAutoFillBackground(true);
    ThaiFonts::setBackground(m_waitingStrip, QColor(255, 224, 224));
    m_waitingHeading = new QLabel(m_waitingStrip);
    m_waitingHeading->setObjectName(QStringLiteral("Label_alarms_waiting"));
    m_waitingHeading->setFont(ThaiFonts::sansSerif(9, true));
    m_waitingRooms = new QLabel(m_waitingStrip);
    m_waitingRooms->setObjectName(QStringLiteral("Label_alarm_rooms"));
    m_waitingRooms->setFont(ThaiFonts::sansSerif(8));
    m_waitingRooms->setFixedSize(twipSize(2730, 300));
    for (QLabel* label : {m_waitingHeading, m_waitingRooms})
        ThaiFonts::setTextColour(label, DeskTexts::kProblemColour);
    auto* back = new QPushButton(QCoreApplication::translate("Kestravo", "ไปที่หน้าจอสัญญาณเตือน"),
                                 m_waitingStrip);
    back->setObjectName(QStringLiteral("Command_show_alarms"));
    connect(back, &QPushButton::clicked, this, &RoomNumberWindow::returnToMainWindow);
    auto* lines = new QVBoxLayout(m_waitingStrip);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->addWidget(m_waitingHeading);
    lines->addWidget(m_waitingRooms);
    lines->addWidget(back);
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(0, m_waitingStrip);
    m_waitingStrip->hide();

    // A desk of a station elsewhere: said in red while the station is away.
    m_stationAway = new QLabel(this);
    m_stationAway->setObjectName(QStringLiteral("Label_station_away"));
    m_stationAway->setWordWrap(true);
    m_stationAway->setFixedWidth(twipSize(2730, 300).width());
    m_stationAway->setFont(ThaiFonts::sansSerif(8, true));
    ThaiFonts::setTextColour(m_stationAway, DeskTexts::kProblemColour);
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(0, m_stationAway);
    m_stationAway->hide();
}

// The main window's controls, placed as the window was drawn up (in twips).
#include "core/shown_text.h"
#include "monitor/main_window.h"
#include "ui/desk_texts.h"

#include "monitor/stations_window.h"
#include "settings/autostart_entry.h"

#include "ui/working_field.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "ui/window_parts.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The label belongs to its parent, which deletes it; callers keep the pointer only to change or
// show the label later.
QLabel* boldLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    ThaiFonts::setFittedText(label, text, ThaiFonts::sansSerif(14.25, true));
    return label;
}

// The picture is drawn at its own size, since the label does not scale its contents: an image
// larger than the geometry is cut off.
QLabel* picture(QWidget* parent, const char* name, const QString& resource, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(QPixmap(resource));
    label->setGeometry(geometry);
    return label;
}

// The explicit hide() matters: Qt shows children along with their parent, but leaves out those
// hidden by a call. Whatever is placed inside the frame stays unseen with it.
QGroupBox* hiddenFrame(QWidget* parent, const char* name, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    frame->hide();
    return frame;
}

// A hidden button takes no mouse or key, yet a click() from code still emits clicked, so the
// connections made on it stay live.
QPushButton* hiddenButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->hide();
    return button;
}

} // namespace

void MainWindow::buildMenus()
{
    // Takes a plain QWidget so that the same lambda serves the menu bar and the Tools menu. The
    // action is a child of the widget it is added to and is deleted with it; it is returned so
    // that the caller can connect it.
    auto addCommand = [](QWidget* menu, const QString& caption, const char* name) {
        auto* action = new QAction(caption, menu);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    };
    // menuBar() makes the bar on its first call. Commands appear in the order they are added, so
    // moving a block below also moves its entry on the screen.
    QMenuBar* bar = menuBar();
    connect(addCommand(bar, QCoreApplication::translate("Kestravo", "&บันทึกหมายเลขห้อง"), "ID_ROOM"),
            &QAction::triggered, this, &MainWindow::openRoomNumberWindow);
    connect(addCommand(bar, QCoreApplication::translate("Kestravo", "&ส่งข้อความ SMS"), "SmsWindow"),
            &QAction::triggered, this, &MainWindow::openSmsWindow);
    connect(addCommand(bar, DeskTexts::kHistoryTitle, "History"), &QAction::triggered,
            this, &MainWindow::openHistoryWindow);

    // What the operator needs now and then, out of the way of the daily commands.
    QMenu* tools = bar->addMenu(QCoreApplication::translate("Kestravo", "เครื่องมือ"));
    tools->setObjectName(QStringLiteral("Tools"));
    connect(
        addCommand(tools, QCoreApplication::translate("Kestravo", "ตรวจสอบโมเด็ม"), "CheckModem"),
        &QAction::triggered, this, &MainWindow::checkModemNow);
    connect(addCommand(tools, DeskTexts::kTestSmsTitle, "TestSms"), &QAction::triggered, this,
            &MainWindow::openTestSmsDialog);
    connect(addCommand(tools, QCoreApplication::translate("Kestravo", "นำเข้าข้อมูลสมาชิกจากไฟล์ .mdb"),
                       "ImportMdb"),
            &QAction::triggered, this, &MainWindow::importMdbFile);
    connect(addCommand(tools, DeskTexts::kDutySettingsTitle, "DutySettings"), &QAction::triggered,
            this, &MainWindow::openDutySettings);
    connect(addCommand(tools, StationsWindow::kTitle, "Stations"), &QAction::triggered, this,
            &MainWindow::openStationsWindow);
    // Only made checkable here, so it starts unticked. Because toggled is connected, a later
    // setChecked(true) from code runs setAlarmSoundOn just as the operator's click does.
    QAction* sound =
        addCommand(tools, QCoreApplication::translate("Kestravo", "เสียงเตือน"), "AlarmSoundOn");
    sound->setCheckable(true);
    connect(sound, &QAction::toggled, this, &MainWindow::setAlarmSoundOn);
    QAction* autostart = addCommand(
        tools, QCoreApplication::translate("Kestravo", "เริ่มทำงานอัตโนมัติเมื่อเปิดเครื่อง"), "Autostart");
    autostart->setCheckable(true);
    // The tick is set from the present autostart entry before toggled is connected. The other way
    // round, merely building the menu with autostart on would call setAutostart.
    autostart->setChecked(AutostartEntry().isOn());
    connect(autostart, &QAction::toggled, this, &MainWindow::setAutostart);

    // Added after the Tools menu, so that the way back to the start screen stands last on the bar.
    connect(addCommand(bar, QCoreApplication::translate("Kestravo", "&กลับสู่เมนูหลัก"), "Exit"),
            &QAction::triggered, this, &MainWindow::leaveForStartScreen);
}

void MainWindow::buildSituationFrame()
{
    auto* frame =
        new QGroupBox(QCoreApplication::translate("Kestravo", "สถานการณ์ "), centralWidget());
    frame->setObjectName(QStringLiteral("Frame11"));
    frame->setGeometry(twipRect(120, 7800, 5175, 1815));
    frame->setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(frame, DeskTexts::kProblemColour);

    const QRect iconPlace = twipRect(240, 600, 480, 480);
    m_imageOk = picture(frame, "Image_OK", QStringLiteral(":/icons/normal.ico"), iconPlace);
    m_imageError = picture(frame, "Image_error", QStringLiteral(":/icons/alarm.ico"), iconPlace);
    m_imageError->hide();

    m_situation =
        boldLabel(frame, "Label3", QCoreApplication::translate("Kestravo", "สถานะการณ์ปกติ"),
                  twipRect(960, 600, 3975, 480));
    ThaiFonts::setTextColour(m_situation, DeskTexts::kGoodColour);
    m_situation->setWordWrap(true); // an acknowledgement's line is whole: room, number and time
    m_intrusionCaption =
        boldLabel(frame, "Label1", QCoreApplication::translate("Kestravo", "มีการบุกรุก ณ ห้องหมายเลข"),
                  twipRect(960, 600, 3135, 480));
    m_intrusionRoom = boldLabel(frame, "Label2", QStringLiteral("3108"), twipRect(4095, 600, 960, 480));
    for (QLabel* alarmText : {m_intrusionCaption, m_intrusionRoom}) {
        ThaiFonts::setTextColour(alarmText, DeskTexts::kProblemColour);
        alarmText->hide();
    }

    // Under the heading, left of the stop button: the alarms waiting, or else
    // a dead alarm line's port and reason (the status bar keeps that one too).
    const QRect underHeading = twipRect(240, 1080, 3660, 690);
    m_lineProblem = new QLabel(frame);
    m_lineProblem->setObjectName(QStringLiteral("Label_line_problem"));
    m_lineProblem->setGeometry(underHeading);
    m_lineProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lineProblem->setWordWrap(true);
    m_lineProblem->setFont(ThaiFonts::sansSerif(8));
    ThaiFonts::setTextColour(m_lineProblem, DeskTexts::kProblemColour);
    m_lineProblem->hide();

    // Every alarm not yet acknowledged, oldest first, with the member found.
    m_alarmList = new QLabel(frame);
    m_alarmList->setObjectName(QStringLiteral("Label_alarm_list"));
    m_alarmList->setGeometry(underHeading);
    m_alarmList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_alarmList->setFont(ThaiFonts::sansSerif(8));
    ThaiFonts::setTextColour(m_alarmList, DeskTexts::kProblemColour);
    m_alarmList->hide();

    // F12 presses it from any window of the desk, a question's included.
    m_stop = new QPushButton(QIcon(QStringLiteral(":/icons/stop.ico")),
                             QCoreApplication::translate("Kestravo", "หยุด") + QStringLiteral("\nF12"), frame);
    m_stop->setObjectName(QStringLiteral("Command_Stop"));
    m_stop->setIconSize({24, 24});
    m_stop->setFont(ThaiFonts::sansSerif(8, true));
    m_stop->setGeometry(twipRect(3960, 1050, 1095, 705));
    m_stop->setToolTip(QCoreApplication::translate("Kestravo", "หยุดเสียงและรับทราบสัญญาณเตือนที่แสดงอยู่ (F12)"));
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &MainWindow::acknowledgeAlarms);
}

// Builds controls that are never laid out for the operator: hidden groups whose buttons are wired
// to the window's slots, and fields kept in members so that other methods can reach them. Like the
// situation frame, it needs the central widget to be there already.
void MainWindow::buildWorkingControls()
{
    QWidget* central = centralWidget();

    QGroupBox* comPort = hiddenFrame(central, "Frame8", QStringLiteral("Com Port"));
    QPushButton* getData = hiddenButton(comPort, "Command_get_data", QStringLiteral("Get Data"));
    connect(getData, &QPushButton::clicked, this, &MainWindow::pollAlarmLine);
    m_getData = addWorkingField(comPort, "Text_get_data");
    m_getData2 = addWorkingField(comPort, "Text_get_data_2");
    m_getData3 = addWorkingField(comPort, "Text_get_data_3");

    QGroupBox* search = hiddenFrame(central, "Frame13",
                                    QCoreApplication::translate("Kestravo", "ค้นหาข้อมูล Database"));
    QPushButton* searchButton =
        hiddenButton(search, "Command_ID_SR", QCoreApplication::translate("Kestravo", "ค้นหา"));
    // The slot is connected before m_typedRoom is assigned in the next statement; that holds
    // because nothing can click the button while this method runs.
    connect(searchButton, &QPushButton::clicked, this, &MainWindow::raiseTypedRoom);
    m_typedRoom = addWorkingField(search, "Text_ID_SR");

    QGroupBox* intrusion =
        hiddenFrame(central, "Frame12", QCoreApplication::translate("Kestravo", "บุกรุก"));
    QPushButton* enter =
        hiddenButton(intrusion, "Command1", QCoreApplication::translate("Kestravo", "มีการบุกรุก"));
    // This button and the next are a pair: one brings up the intrusion display, the other returns
    // to the normal one.
    connect(enter, &QPushButton::clicked, this, &MainWindow::showIntrusion);
    QPushButton* normal =
        hiddenButton(intrusion, "Command2", QCoreApplication::translate("Kestravo", "ปกติ"));
    connect(normal, &QPushButton::clicked, this, &MainWindow::showNormalSituation);

    QGroupBox* flags = hiddenFrame(central, "Frame14", QStringLiteral("Frame14"));
    m_switchFlag = addWorkingField(flags, "Text_Chk_Form2");
    // The pointer is not kept: the central widget owns the frame, and its object name is the way
    // to find it.
    hiddenFrame(central, "Frame9", QStringLiteral("Data Base"));

    // One timer for each half of the blinking, each with its own slot. The window is their parent,
    // so they end with it, and no start() is called on them here.
    m_blinkOnTimer = addOneShotTimer(this, "Timer1");
    connect(m_blinkOnTimer, &QTimer::timeout, this, &MainWindow::blinkOn);
    m_blinkOffTimer = addOneShotTimer(this, "Timer2");
    connect(m_blinkOffTimer, &QTimer::timeout, this, &MainWindow::blinkOff);
}

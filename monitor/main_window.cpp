#include "monitor/main_window.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "settings/autostart_entry.h"

#include "alarm/alarm_services.h"
#include "registry/database_member_source.h"
#include "registry/followed_rows.h"
#include "ui/alarm_sound.h"
#include "alarm/alarm_watch.h"
#include "monitor/test_sms_dialog.h"
#include "alarm/alert_desk.h"
#include "station/database_thread.h"
#include "ui/navigator.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "registry/member_cursor.h"
#include "registry/member_grid.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"
#include "modem/sms_sender.h"

#include "monitor/duty_settings_window.h"
#include "monitor/stations_window.h"

#include <QAction>
#include <QStyle>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace {
const QString kSwitchingToRoomWindow = QStringLiteral("TRUE");
const ShownText kTableUnreadable = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถอ่านข้อมูลสมาชิกได้");
const ShownText kAlarmLineClosed = DeskTexts::kAlarmLineClosed;
const ShownText kAskLeaveWithAlarms =
    QT_TRANSLATE_N_NOOP("Kestravo", "ยังมีสัญญาณเตือนที่ยังไม่ได้กดรับทราบ %n ห้อง คุณต้องการกลับสู่เมนูหลักหรือไม่");
const ShownText kMembersReadOnly =
    QT_TRANSLATE_NOOP("Kestravo", "ฐานข้อมูลสมาชิก %1 เปิดแบบอ่านอย่างเดียว จะไม่มีการบันทึกใด ๆ ลงไฟล์ (%2)");
const QSize kDesignedSize = twipSize(15240, 9660);
const ShownText kSoundOff = QT_TRANSLATE_NOOP("Kestravo", "เสียงเตือนปิดอยู่");
const ShownText kNoSoundDevice = QT_TRANSLATE_NOOP("Kestravo", "ไม่มีอุปกรณ์เสียง: สัญญาณเตือนจะไม่มีเสียง");
const ShownText kModemWaiting = QT_TRANSLATE_NOOP("Kestravo", " | รอโมเด็ม %1 หมายเลข");
const ShownText kSituationNormal = QT_TRANSLATE_NOOP("Kestravo", "สถานะการณ์ปกติ");
const ShownText kAlarmLineDead = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถเปิดพอร์ตรับสัญญาณเตือนได้");
const ShownText kDatabaseLocked =
    QT_TRANSLATE_NOOP("Kestravo", "ฐานข้อมูลสมาชิกถูกใช้งานโดยโปรแกรมอื่น กำลังลองใหม่ (%1)");
const ShownText kLookupFromMemory =
    QT_TRANSLATE_NOOP("Kestravo", "ค้นหาห้องจากข้อมูลสมาชิกที่อ่านไว้ล่าสุด เพราะอ่านฐานข้อมูลไม่ได้ (%1)");
const ShownText kDatabaseSlow =
    QT_TRANSLATE_NOOP("Kestravo", "ฐานข้อมูลตอบช้า แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด (%1)");
const ShownText kHistoryRefused =
    QT_TRANSLATE_NOOP("Kestravo", "ฐานข้อมูลไม่รับประวัติ %1 รายการ เก็บไว้ในไฟล์ประวัติที่รอบันทึก");
const ShownText kHistoryNotWritten =
    QT_TRANSLATE_NOOP("Kestravo", "บันทึกประวัติการแจ้งเตือนไม่ได้ จะลองใหม่ (%1)");
const ShownText kCheckedAt = QT_TRANSLATE_NOOP("Kestravo", " (ตรวจเมื่อ %1)");
// Entries past this many waiting for the database are worth saying.
constexpr int kManyWaiting = 100;
const ShownText kHistoryWaiting = QT_TRANSLATE_NOOP("Kestravo", "ประวัติรอบันทึกลงฐานข้อมูล %1 รายการ");
const ShownText kDiskLow =
    QT_TRANSLATE_NOOP("Kestravo", "พื้นที่ดิสก์เหลือน้อยกว่า 5% สมุดบันทึกของสถานีอาจเขียนไม่ได้");
const ShownText kJournalSetAside = QT_TRANSLATE_NOOP(
    "Kestravo", "สมุดบันทึกของสถานีเสียหาย ย้ายไปไว้ที่ %1 และเริ่มเล่มใหม่: สิ่งที่ค้างก่อนหน้านี้อาจไม่ได้ส่ง");
const ShownText kJournalFailing =
    QT_TRANSLATE_NOOP("Kestravo", "สมุดบันทึกของสถานีเขียนไม่ได้ หากโปรแกรมหยุดจะทำต่อไม่ได้ (%1)");
const ShownText kJournalRemade = QT_TRANSLATE_NOOP(
    "Kestravo", "สมุดบันทึกของสถานีถูกลบหรือแทนที่ขณะทำงาน สร้างใหม่จากที่สถานีเก็บไว้แล้ว เมื่อ %1");
const ShownText kJournalWaiting =
    QT_TRANSLATE_NOOP("Kestravo", "สัญญาณเตือนยังไม่ได้บันทึกลงดิสก์ %1 รายการ");
const ShownText kResumed = QT_TRANSLATE_NOOP(
    "Kestravo", "ทำงานต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 รายการ ข้อความ SMS ที่ยังไม่ได้ส่ง %2 หมายเลข");
const ShownText kTestTitle = DeskTexts::kTestSmsTitle;
const ShownText kServerAway =
    QT_TRANSLATE_NOOP("Kestravo", "ติดต่อฐานข้อมูลกลางไม่ได้ แจ้งเตือนด้วยข้อมูลสมาชิกที่อ่านไว้ล่าสุด "
                                  "และยังแก้ไขข้อมูลสมาชิกไม่ได้ กำลังลองใหม่ (%1)");
const ShownText kAutostartNotChanged =
    QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถเปลี่ยนการเริ่มทำงานอัตโนมัติได้");
constexpr int kMembersRetryMs = 2000;
// A change from elsewhere that comes while the operator edits or answers a
// question is shown once that is over, looked for this often.
constexpr int kFollowRetryMs = 500;
} // namespace

MainWindow::MainWindow(const AlarmServices& services, Navigator& navigator, QWidget* parent)
    : QMainWindow(parent), m_database(services.database), m_memberSource(services.database),
      m_watch(services.watch), m_desk(services.desk),
      m_sender(services.sender), m_sound(services.sound),
      m_stationName(services.stationName), m_stationArguments(services.stationArguments),
      m_navigator(navigator)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kestravo "));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* central = new QWidget(this);
    // Its least size leaves a 1366x768 screen room for the title, the menu
    // and the status bar; a larger window gives the grid the room.
    central->setMinimumSize(kDesignedSize);
    central->installEventFilter(this);
    qApp->installEventFilter(this); // F12, whichever window has the keyboard
    setCentralWidget(central);

    m_table = new MemberTable(m_memberSource, this);
    m_cursor = new MemberCursor(*m_table, this);
    m_panel = new MemberPanel(*m_table, *m_cursor, central);
    m_grid = new MemberGrid(*m_table, *m_cursor, central);
    connect(m_panel, &MemberPanel::editingChanged, m_grid->view(),
            [this](bool editing) { m_grid->setBrowsingEnabled(!editing); });

    buildMenus();
    findChild<QAction*>(QStringLiteral("AlarmSoundOn"))->setChecked(m_sound.isEnabled());
    buildSituationFrame();
    buildWorkingControls();

    m_membersRetry = new QTimer(this);
    connect(m_membersRetry, &QTimer::timeout, this, &MainWindow::loadMembers);
    loadMembers();

    // The same place every time it is loaded: its drawn-up size in the middle
    // of the screen, whatever the status bar happens to hold.
    const QSize designed = kDesignedSize;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(designed.width() / 2, designed.height() / 2));

    connect(&m_watch, &AlarmWatch::polled, this, &MainWindow::showPolled);
    connect(&m_watch, &AlarmWatch::lineStateChanged, this, &MainWindow::showProblems);
    connect(&m_desk, &AlertDesk::alarmRaised, this, &MainWindow::showAlarm);
    connect(&m_desk, &AlertDesk::changed, this, &MainWindow::showUnacknowledged);
    connect(&m_database, &DatabaseThread::stateChanged, this, &MainWindow::showProblems);

    // Other stations' changes to the members are shown as they come: the
    // database thread reads them, this window shows them.
    m_followRetry = new QTimer(this);
    m_followRetry->setSingleShot(true);
    connect(m_followRetry, &QTimer::timeout, this, &MainWindow::followChangesElsewhere);
    connect(&m_database, &DatabaseThread::membersRead, this, &MainWindow::applyMembersRead);

    // The modem's readiness stays in sight, whatever else the status bar says.
    m_modem = new QLabel(this);
    m_modem->setObjectName(QStringLiteral("Label_modem"));
    statusBar()->addPermanentWidget(m_modem);
    showModem(m_sender.modemStatus());
    connect(&m_sender, &SmsSender::changed, this, [this] { showModem(m_sender.modemStatus()); });
    // A silent siren is a choice the next operator on duty must see.
    m_soundIcon = new QLabel(this);
    m_soundIcon->setObjectName(QStringLiteral("Label_sound_icon"));
    m_soundIcon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolumeMuted).pixmap(16, 16));
    m_soundState = new QLabel(this);
    m_soundState->setObjectName(QStringLiteral("Label_sound"));
    ThaiFonts::setTextColour(m_soundState, DeskTexts::kProblemColour);
    statusBar()->addPermanentWidget(m_soundIcon);
    statusBar()->addPermanentWidget(m_soundState);
    showSoundState();
    connect(&m_sender, &SmsSender::modemChecked, this,
            [this](const ModemStatus& status) { showModem(status); });
    // A menu's hover clears the status bar's message: a problem comes back at once.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty() && !m_problemNote.isEmpty())
            statusBar()->showMessage(m_problemNote);
    });
    m_stations = new QLabel(this);
    m_stations->setObjectName(QStringLiteral("Label_stations"));
    statusBar()->addPermanentWidget(m_stations);
    showStations();
    connect(&m_database, &DatabaseThread::stationsRead, this, &MainWindow::showStations);
    // Queued: the verdict's box must not hold up the sender that reports it.
    connect(&m_sender, &SmsSender::alertFinished, this,
            [this](const SmsSender::AlertRun& run) {
                if (!run.alert.isAboutAlarm())
                    showTestVerdict(run.numbers[0].number,
                                    run.numbers[0].state == SmsSender::NumberState::Sent,
                                    run.numbers[0].modemWords);
            },
            Qt::QueuedConnection);
    catchUpOnLoad();
}

MainWindow::~MainWindow() = default;

MemberRecord MainWindow::shownMember() const { return m_panel->shownRecord(); }

void MainWindow::setSwitchFlag(const QString& value) { m_switchFlag->setText(value); }

void MainWindow::catchUpOnLoad()
{
    m_switchFlag->clear();
    showProblems();
    // Alarms that came while the window was away are shown at once.
    if (!m_desk.unacknowledged().isEmpty())
        showAlarm(m_desk.unacknowledged().last());
}

void MainWindow::loadMembers()
{
    // The database thread read the members when the station started and reads
    // them again at every change: the window shows what it holds, and never
    // waits for the database here.
    const DatabaseState state = m_database.state();
    if (state.membersReadable) {
        m_membersRetry->stop();
        m_table->setRows(m_database.lastRead());
        m_cursor->moveFirst();
        showProblems();
        return;
    }
    // Another program holding the file, or a server away, is waited for;
    // anything else is told.
    if (state.locked || state.away) {
        if (state.away && m_table->count() == 0) {
            m_table->showLastRead();
            m_cursor->moveFirst();
        }
        if (!m_membersRetry->isActive())
            m_membersRetry->start(kMembersRetryMs);
        m_database.readMembersLater(); // the rows come by membersRead()
        showProblems();
        return;
    }
    m_membersRetry->stop();
    QTimer::singleShot(0, this, [this, state] {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kTableUnreadable + QLatin1Char('\n') + state.lastError);
    });
}

void MainWindow::applyMembersRead(const QVector<StoredMember>& rows)
{
    m_rowsToFollow = rows;
    followChangesElsewhere();
}

void MainWindow::followChangesElsewhere()
{
    if (!m_rowsToFollow)
        return;
    // The record the operator edits or is asked about stays where it is.
    if (m_panel->isEditing() || OperatorMessage::isAnyOpen()) {
        m_followRetry->start(kFollowRetryMs);
        return;
    }
    QVector<StoredMember> rows = *std::exchange(m_rowsToFollow, std::nullopt);
    if (m_membersRetry->isActive()) {
        m_membersRetry->stop(); // the first reading came by itself
        m_table->setRows(std::move(rows));
        m_cursor->moveFirst();
        showProblems();
        return;
    }
    followRows(*m_table, *m_cursor, std::move(rows));
}

void MainWindow::showLineState()
{
    // Without its line the station hears no alarm: the situation frame must
    // not say that all is well.
    const bool open = m_watch.isLineOpen();
    // The heading is fitted to its place, the icon follows it, the reason is
    // said in Thai and the system's own words are under the pointer.
    ThaiFonts::setFittedText(m_situation, open ? kSituationNormal : kAlarmLineDead, ThaiFonts::sansSerif(14.25, true));
    ThaiFonts::setTextColour(m_situation, open ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
    if (!m_stop->isVisible()) {
        m_imageOk->setVisible(open);
        m_imageError->setVisible(!open);
    }
    m_lineProblem->setText(open ? QString() : m_watch.lineReason());
    m_lineProblem->setToolTip(open ? QString() : m_watch.lineError());
    m_lineProblem->setVisible(!open && m_alarmList->isHidden());
}

void MainWindow::showProblems()
{
    showLineState();
    QStringList problems;
    if (!m_watch.isLineOpen())
        problems.append(kAlarmLineClosed.arg(m_watch.lineReason()));
    const DatabaseState state = m_database.state();
    if (!state.readOnlyReason.isEmpty())
        problems.append(kMembersReadOnly.arg(state.display, state.readOnlyReason));
    if (state.away)
        problems.append(kServerAway.arg(state.display));
    else if (state.slow)
        problems.append(kDatabaseSlow.arg(state.display));
    if (m_membersRetry->isActive() && state.locked)
        problems.append(kDatabaseLocked.arg(state.lastError));
    if (!state.historyProblem.isEmpty())
        problems.append(kHistoryNotWritten.arg(state.historyProblem));
    if (state.historyRefused > 0)
        problems.append(kHistoryRefused.arg(state.historyRefused));
    if (state.historyPending >= kManyWaiting || (state.historyPending > 0 && !state.historyProblem.isEmpty()))
        problems.append(kHistoryWaiting.arg(state.historyPending));
    if (state.diskLow)
        problems.append(kDiskLow);
    if (!state.journalSetAside.isEmpty())
        problems.append(kJournalSetAside.arg(state.journalSetAside));
    if (!state.journalFailing.isEmpty())
        problems.append(kJournalFailing.arg(state.journalFailing));
    if (!state.journalRemade.isEmpty())
        problems.append(kJournalRemade.arg(state.journalRemade));
    if (state.journalWaiting > 0)
        problems.append(kJournalWaiting.arg(state.journalWaiting));
    const AlertDesk::Resumed resumed = m_desk.resumed();
    if (resumed.alarms > 0 || resumed.sms > 0)
        problems.append(kResumed.arg(resumed.alarms).arg(resumed.sms));
    const QString lookupProblem = m_desk.lookupProblem();
    if (!lookupProblem.isEmpty())
        problems.append(kLookupFromMemory.arg(lookupProblem));
    // Every one of them is something the operator must not miss: red.
    ThaiFonts::setTextColour(statusBar(), problems.isEmpty() ? QColor(Qt::black) : DeskTexts::kProblemColour);
    m_problemNote = problems.join(QStringLiteral(" | "));
    if (problems.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(m_problemNote);
    // The line is cut where the modem's and the sound's labels begin: the
    // whole of it, one problem a line, is under the pointer.
    statusBar()->setToolTip(problems.join(QLatin1Char('\n')));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 &&
        m_stop->isVisible()) {
        pressStopFromAnywhere();
        return true; // once, not again at each parent the key would go to
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        fitGridToWindow();
    return QMainWindow::eventFilter(watched, event);
}

// F12, from whichever window has the keyboard: a question open (which holds
// the stop button's clicks) is answered with its safe "no" first.
void MainWindow::pressStopFromAnywhere()
{
    if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        if (QAbstractButton* no = question->button(QMessageBox::No))
            no->click();
        else
            question->reject();
    }
    acknowledgeAlarms();
}

void MainWindow::fitGridToWindow()
{
    const QRect designed = twipRect(5400, 120, 9735, 9495);
    const QSize extra = centralWidget()->size() - kDesignedSize;
    m_grid->setGeometry(designed.adjusted(0, 0, std::max(0, extra.width()), std::max(0, extra.height())));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const bool leavingForRoomWindow = m_switchFlag->text() == kSwitchingToRoomWindow;
    if (!leavingForRoomWindow && !m_panel->settleBeforeClose()) {
        event->ignore();
        return;
    }
    // The stop button lives here: leaving with alarms waiting is a choice.
    const int waiting = m_desk.unacknowledged().size();
    if (!leavingForRoomWindow && waiting > 0 &&
        !OperatorMessage::ask(this, kAskLeaveWithAlarms.counted(waiting), OperatorMessage::Default::No)) {
        event->ignore();
        return;
    }
    handOverOnUnload();
    event->accept();
}

void MainWindow::handOverOnUnload()
{
    m_blinkOnTimer->stop();
    m_blinkOffTimer->stop();
    if (m_switchFlag->text() != kSwitchingToRoomWindow) {
        m_switchFlag->clear();
        m_navigator.showStartScreen();
    }
    m_switchFlag->clear();
}

void MainWindow::leaveForStartScreen()
{
    close(); // the unload shows the start screen
}

void MainWindow::openRoomNumberWindow()
{
    if (m_panel->isEditing() && !m_panel->settleBeforeClose())
        return;
    m_switchFlag->setText(kSwitchingToRoomWindow);
    close();
    m_navigator.showRoomNumberWindow(); // it borrows the alarm line
}

void MainWindow::openSmsWindow() { m_navigator.showSmsWindow(); }

void MainWindow::openHistoryWindow() { m_navigator.showHistoryWindow(); }

void MainWindow::checkModemNow() { m_sender.checkModem(); }

void MainWindow::setAlarmSoundOn(bool on)
{
    m_sound.setEnabled(on);
    showSoundState();
}

void MainWindow::showSoundState()
{
    if (!m_soundState)
        return; // the menu is set before the status bar is built
    const QString text = !AlarmSound::hasDevice() ? kNoSoundDevice
                         : m_sound.isEnabled()    ? QString()
                                                  : kSoundOff;
    m_soundState->setText(text);
    m_soundState->setVisible(!text.isEmpty());
    m_soundIcon->setVisible(!text.isEmpty());
}

void MainWindow::setAutostart(bool on)
{
    AutostartEntry entry;
    QString error;
    const bool done = on ? entry.turnOn(QCoreApplication::applicationFilePath(), m_stationArguments, &error)
                         : entry.turnOff(&error);
    if (done)
        return;
    OperatorMessage::error(this, OperatorMessage::kErrorTitle, kAutostartNotChanged + QLatin1Char('\n') + error);
    const QSignalBlocker keep(sender());
    if (auto* action = qobject_cast<QAction*>(sender()))
        action->setChecked(entry.isOn());
}

void MainWindow::openDutySettings()
{
    DatabaseThread* database = &m_database;
    showOwnWindow(new DutySettingsWindow(
        m_database.dutySettings(),
        [database](const QMap<QString, QString>& values, QString* problem) {
            return database->saveDutySettings(values, problem);
        },
        nullptr));
}

void MainWindow::openStationsWindow()
{
    showOwnWindow(new StationsWindow(m_database, QStringLiteral("%1, %2").arg(m_stationName, ownScreen()), nullptr));
}

// A window of its own, not one that the window manager keeps above this
// one: it gives way to an alarm. It goes when this window goes.
void MainWindow::showOwnWindow(QWidget* window)
{
    window->setWindowFlag(Qt::Window);
    connect(this, &QObject::destroyed, window, &QObject::deleteLater);
    window->show();
}

void MainWindow::showStations()
{
    const QList<StationBeat> others = m_database.otherStations();
    m_stations->setVisible(!others.isEmpty());
    bool problem = false;
    m_stations->setText(StationsWindow::summary(others, &problem));
    ThaiFonts::setTextColour(m_stations, problem ? DeskTexts::kProblemColour : DeskTexts::kGoodColour);
}

void MainWindow::openTestSmsDialog()
{
    auto* dialog = new TestSmsDialog(
        [this](const QString& number, const QString& text) { m_sender.enqueueTest(number, text); }, m_stationName, this);
    dialog->show();
}

void MainWindow::showModem(const ModemStatus& status)
{
    QString text = status.shownText();
    if (!status.shownRecovery.isEmpty())
        text += QStringLiteral(" | ") + status.shownRecovery;
    if (status.checkedAt.isValid())
        text += kCheckedAt.arg(status.checkedAt.toString(QStringLiteral("HH:mm:ss")));
    const int waiting = m_sender.waitingForModem();
    if (waiting > 0)
        text += kModemWaiting.arg(waiting);
    m_modem->setText(text);
    m_modem->setToolTip(status.networkRefuses
                            ? status.refusalWords + QLatin1Char('\n') + status.refusalHint(true)
                            : status.words);
    ThaiFonts::setTextColour(m_modem, status.isGood() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
}

void MainWindow::showTestVerdict(const QString& number, bool sent, const QString& modemWords)
{
    const QString text = (sent ? DeskTexts::kTestSent : DeskTexts::kTestNotSent).arg(number);
    OperatorMessage::inform(this, kTestTitle,
                            modemWords.isEmpty() ? text : text + QLatin1Char('\n') + modemWords);
}

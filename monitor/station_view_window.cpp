#include "monitor/station_view_window.h"

#include "core/shown_text.h"
#include "link/station_link.h"
#include "modem/modem_status.h"
#include "monitor/duty_settings_window.h"
#include "monitor/history_window.h"
#include "monitor/station_history_source.h"
#include "roomprog/room_number_window.h"
#include "roomprog/station_programming_line.h"
#include "sms/sms_window.h"
#include "sms/station_sender_view.h"
#include "station/database_thread.h"
#include "monitor/test_sms_dialog.h"
#include "monitor/waiting_line.h"
#include "registry/followed_rows.h"
#include "registry/member_cursor.h"
#include "registry/member_grid.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"
#include "registry/station_member_source.h"
#include "ui/alarm_sound.h"
#include "ui/desk_texts.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kBlinkPhaseMs = 500;
const ShownText kTitle = QT_TRANSLATE_NOOP("Kestravo", "Kestravo - สถานี %1");
const ShownText kConnected = QT_TRANSLATE_NOOP("Kestravo", "เชื่อมต่อกับสถานี %1");
const ShownText kHeard = QT_TRANSLATE_N_NOOP("Kestravo", "ได้ยินจากสถานีล่าสุด %n วินาทีที่แล้ว");
const ShownText kNeverHeard = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่ได้ยินจากสถานี");
const ShownText kRefusedWhileAway = QT_TRANSLATE_NOOP(
    "Kestravo", "ขาดการเชื่อมต่อกับสถานี %1 จึงยังทำไม่ได้ หน้าจอนี้จะเชื่อมต่อใหม่เอง");
const ShownText kCommandRefused = QT_TRANSLATE_NOOP("Kestravo", "สถานีไม่รับคำสั่ง: %1");
const ShownText kNoAnswer = QT_TRANSLATE_NOOP("Kestravo", "สถานีไม่ตอบ");
const ShownText kNormal = QT_TRANSLATE_NOOP("Kestravo", "สถานะการณ์ปกติ");
const ShownText kIntrusion = QT_TRANSLATE_NOOP("Kestravo", "มีการบุกรุก ณ ห้องหมายเลข");
const ShownText kModemUnknown = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่ทราบสถานะโมเด็ม");
const ShownText kCloseWithAlarms = QT_TRANSLATE_NOOP(
    "Kestravo", "ยังมีสัญญาณเตือนที่ยังไม่รับทราบ: %1\nสถานียังเฝ้าระวังและแจ้งเตือนต่อ ปิดหน้าจอนี้หรือไม่");

QLabel* namedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

std::optional<Alarm::DutyProgress> dutyOf(const QJsonObject& alarm)
{
    if (!alarm.contains("escalatedAt"))
        return std::nullopt;
    const QString progress = alarm.value("dutyProgress").toString();
    if (progress == QLatin1String("delivered"))
        return Alarm::DutyProgress::Delivered;
    if (progress == QLatin1String("sent"))
        return Alarm::DutyProgress::Sent;
    return Alarm::DutyProgress::Queued;
}
} // namespace

StationViewWindow::StationViewWindow(StationLink& link, const QString& stationName, AlarmSound& sound, QWidget* parent)
    : QMainWindow(parent), m_link(link), m_stationName(stationName), m_sound(sound)
{
    setObjectName(QStringLiteral("frmStationView"));
    setCentralWidget(new QWidget(this));
    // The member panel on the left, as on the station's own desk; the
    // situation at the top right, where it is in sight, the grid under it.
    auto* layout = new QGridLayout(centralWidget());
    m_connection = namedLabel(centralWidget(), "Label_connection");
    m_connection->setFont(ThaiFonts::sansSerif(12, true));
    layout->addWidget(m_connection, 0, 0);
    m_modem = namedLabel(centralWidget(), "Label_modem");
    layout->addWidget(m_modem, 0, 1);
    buildMembers();
    layout->addWidget(m_panelPlace, 1, 0, 2, 1, Qt::AlignTop);
    buildSituationFrame();
    layout->addWidget(findChild<QGroupBox*>(QStringLiteral("Frame11")), 1, 1);
    layout->addWidget(m_grid, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    buildMenus();
    m_age = namedLabel(this, "Label_last_heard");
    m_age->setWordWrap(false);
    statusBar()->addPermanentWidget(m_age);

    m_blink = new QTimer(this);
    m_blink->setInterval(kBlinkPhaseMs);
    connect(m_blink, &QTimer::timeout, this, &StationViewWindow::blink);
    m_ageTimer = new QTimer(this);
    m_ageTimer->setInterval(1000);
    connect(m_ageTimer, &QTimer::timeout, this, &StationViewWindow::showAge);
    m_ageTimer->start();

    connect(&m_link, &StationLink::alarmsChanged, this, &StationViewWindow::showAlarms);
    connect(&m_link, &StationLink::connectionChanged, this, &StationViewWindow::showConnection);
    connect(&m_link, &StationLink::modemChanged, this, &StationViewWindow::showModem);
    connect(&m_link, &StationLink::alarmLineChanged, this, &StationViewWindow::showAlarmLine);
    connect(&m_link, &StationLink::acknowledged, this, &StationViewWindow::showAcknowledged);
    connect(&m_link, &StationLink::resultArrived, this, &StationViewWindow::showResult);
    // The members as the station holds them: read at each connection and
    // after each change that any desk made.
    connect(&m_link, &StationLink::connectionChanged, this, [this](bool connected) {
        if (connected)
            QTimer::singleShot(0, this, &StationViewWindow::followMembers);
    });
    connect(&m_link, &StationLink::eventArrived, this, [this](const QJsonObject& event) {
        const QString kind = event.value("kind").toString();
        if (kind == QLatin1String("member"))
            QTimer::singleShot(0, this, &StationViewWindow::followMembers);
        else if (kind == QLatin1String("attempt"))
            showTestVerdict(event.value("body").toObject());
    });
    qApp->installEventFilter(this); // F12, whichever window has the keyboard

    showConnection();
    showModem();
    showAlarmLine();
    showAlarms();
    showAge();
    resize(1000, 700);
}

StationViewWindow::~StationViewWindow()
{
    delete m_history.data();
    delete m_roomNumbers.data();
    qApp->removeEventFilter(this);
    m_sound.setAlarmed(false);
}

void StationViewWindow::buildMembers()
{
    m_memberSource = std::make_unique<StationMemberSource>(m_link);
    m_table = new MemberTable(*m_memberSource, this);
    m_cursor = new MemberCursor(*m_table, this);
    m_panelPlace = new QWidget(centralWidget());
    m_panel = new MemberPanel(*m_table, *m_cursor, m_panelPlace);
    // The panel is drawn at its own place; the place around it is its size.
    m_panelPlace->setFixedSize(m_panel->geometry().bottomRight().x() + 1, m_panel->geometry().bottomRight().y() + 1);
    m_grid = new MemberGrid(*m_table, *m_cursor, centralWidget());
    connect(m_panel, &MemberPanel::editingChanged, m_grid->view(), [this](bool editing) {
        m_grid->setBrowsingEnabled(!editing);
        if (!editing)
            followMembers();
    });
    m_followRetry = new QTimer(this);
    m_followRetry->setSingleShot(true);
    m_followRetry->setInterval(1000);
    connect(m_followRetry, &QTimer::timeout, this, &StationViewWindow::followMembers);
}

void StationViewWindow::followMembers()
{
    // The record the operator edits or is asked about stays where it is.
    if (m_panel->isEditing() || OperatorMessage::isAnyOpen()) {
        m_followRetry->start();
        return;
    }
    if (std::optional<QVector<StoredMember>> rows = m_memberSource->readAll()) {
        followRows(*m_table, *m_cursor, std::move(*rows));
        // An alarm that came before the members: its member now.
        if (!m_foundRoom.isEmpty())
            showFoundRecord(std::exchange(m_foundRoom, {}));
    }
}

void StationViewWindow::showFoundRecord(const QString& room)
{
    // Never under the operator's hands, as on the station's own desk.
    if (m_panel->isEditing() || OperatorMessage::isAnyOpen())
        return;
    if (m_table->count() == 0)
        m_foundRoom = room;
    m_cursor->moveTo(m_table->rowMatching(room).value_or(m_table->count()));
}

void StationViewWindow::buildMenus()
{
    QAction* roomNumbers = menuBar()->addAction(QCoreApplication::translate("Kestravo", "&บันทึกหมายเลขห้อง"));
    roomNumbers->setObjectName(QStringLiteral("ID_ROOM"));
    connect(roomNumbers, &QAction::triggered, this, &StationViewWindow::openRoomNumberWindow);
    QAction* sms = menuBar()->addAction(QCoreApplication::translate("Kestravo", "&ส่งข้อความ SMS"));
    sms->setObjectName(QStringLiteral("SmsWindow"));
    connect(sms, &QAction::triggered, this, &StationViewWindow::openSmsWindow);
    QMenu* tools = menuBar()->addMenu(QCoreApplication::translate("Kestravo", "เครื่องมือ"));
    tools->setObjectName(QStringLiteral("Tools"));
    QAction* check = tools->addAction(QCoreApplication::translate("Kestravo", "ตรวจสอบโมเด็ม"));
    check->setObjectName(QStringLiteral("CheckModem"));
    connect(check, &QAction::triggered, this, &StationViewWindow::checkModem);
    QAction* history = menuBar()->addAction(DeskTexts::kHistoryTitle);
    history->setObjectName(QStringLiteral("History"));
    connect(history, &QAction::triggered, this, &StationViewWindow::openHistoryWindow);
    QAction* duty = tools->addAction(DeskTexts::kDutySettingsTitle);
    duty->setObjectName(QStringLiteral("DutySettings"));
    connect(duty, &QAction::triggered, this, &StationViewWindow::openDutySettings);
    QAction* testSms = tools->addAction(DeskTexts::kTestSmsTitle);
    testSms->setObjectName(QStringLiteral("TestSms"));
    connect(testSms, &QAction::triggered, this, &StationViewWindow::openTestSmsDialog);
    QAction* sound = tools->addAction(QCoreApplication::translate("Kestravo", "เสียงเตือน"));
    sound->setObjectName(QStringLiteral("AlarmSound"));
    sound->setCheckable(true);
    sound->setChecked(m_sound.isEnabled());
    connect(sound, &QAction::toggled, &m_sound, &AlarmSound::setEnabled);
    QAction* close = menuBar()->addAction(QCoreApplication::translate("Kestravo", "&ปิดหน้าจอ"));
    close->setObjectName(QStringLiteral("Exit"));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void StationViewWindow::buildSituationFrame()
{
    auto* frame = new QGroupBox(QCoreApplication::translate("Kestravo", "สถานการณ์ "), centralWidget());
    frame->setObjectName(QStringLiteral("Frame11"));
    frame->setFont(ThaiFonts::sansSerif(9, true));
    ThaiFonts::setTextColour(frame, DeskTexts::kProblemColour);
    auto* layout = new QVBoxLayout(frame);
    auto* heading = new QHBoxLayout;
    layout->addLayout(heading);
    m_imageOk = namedLabel(frame, "Image_OK");
    m_imageOk->setPixmap(QPixmap(QStringLiteral(":/icons/normal.ico")));
    m_imageError = namedLabel(frame, "Image_error");
    m_imageError->setPixmap(QPixmap(QStringLiteral(":/icons/alarm.ico")));
    m_situation = namedLabel(frame, "Label3");
    m_situation->setText(kNormal);
    m_intrusionCaption = namedLabel(frame, "Label1");
    m_intrusionCaption->setText(kIntrusion);
    m_intrusionRoom = namedLabel(frame, "Label2");
    for (QLabel* label : {m_intrusionCaption, m_intrusionRoom}) {
        label->setFont(ThaiFonts::sansSerif(14.25, true));
        label->setWordWrap(false);
    }
    m_situation->setFont(ThaiFonts::sansSerif(14.25, true)); // an acknowledgement's note wraps whole
    // The alarm's heading blinks in place: nothing beside or under it jumps.
    for (QLabel* label : {m_imageError, m_intrusionCaption, m_intrusionRoom}) {
        QSizePolicy keptPlace = label->sizePolicy();
        keptPlace.setRetainSizeWhenHidden(true);
        label->setSizePolicy(keptPlace);
    }
    ThaiFonts::setTextColour(m_situation, DeskTexts::kGoodColour);
    for (QWidget* part : {static_cast<QWidget*>(m_imageError), static_cast<QWidget*>(m_imageOk),
                          static_cast<QWidget*>(m_situation), static_cast<QWidget*>(m_intrusionCaption),
                          static_cast<QWidget*>(m_intrusionRoom)})
        heading->addWidget(part);
    heading->addStretch(1);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    auto* texts = new QVBoxLayout;
    body->addLayout(texts, 1);
    m_alarmList = namedLabel(frame, "Label_alarm_list");
    m_alarmList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_alarmList->setFont(ThaiFonts::sansSerif(10));
    m_alarmList->setWordWrap(false); // one line a room; the layout gives it the height there is
    m_alarmList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_alarmList->setMinimumHeight(3 * m_alarmList->fontMetrics().lineSpacing());
    m_lineProblem = namedLabel(frame, "Label_line_problem");
    m_lineProblem->setFont(ThaiFonts::sansSerif(10));
    texts->addWidget(m_alarmList, 1);
    texts->addWidget(m_lineProblem);

    m_stop = new QPushButton(QIcon(QStringLiteral(":/icons/stop.ico")),
                             QCoreApplication::translate("Kestravo", "หยุด") + QStringLiteral("\nF12"), frame);
    m_stop->setObjectName(QStringLiteral("Command_Stop"));
    m_stop->setIconSize({32, 32});
    m_stop->setFont(ThaiFonts::sansSerif(10, true));
    m_stop->setMinimumSize(120, 70);
    m_stop->setToolTip(QCoreApplication::translate("Kestravo", "หยุดเสียงและรับทราบสัญญาณเตือนที่แสดงอยู่ (F12)"));
    connect(m_stop, &QPushButton::clicked, this, &StationViewWindow::acknowledgeAlarms);
    body->addWidget(m_stop, 0, Qt::AlignTop);
}

void StationViewWindow::showAlarms()
{
    const QList<QJsonObject> alarms = m_link.alarms();
    QStringList keys;
    QStringList lines;
    bool anyNew = false;
    for (const QJsonObject& alarm : alarms) {
        const QString key = alarm.value("key").toString();
        anyNew = anyNew || !m_shownAlarmKeys.contains(key);
        keys.append(key);
        WaitingLine line{alarm.value("caption").toString(), alarm.value("fromLastRead").toBool(),
                         alarm.value("repeats").toInt(), dutyOf(alarm), alarm.value("resumed").toBool()};
        lines.append(line.text());
    }
    m_shownAlarmKeys = keys;
    m_alarmLines = lines;
    // The station keeps when a desk first showed each alarm, and which.
    QStringList newlyShown;
    for (const QString& key : keys) {
        if (!m_toldShown.contains(key))
            newlyShown.append(key);
    }
    if (!newlyShown.isEmpty() && !m_link.send(QStringLiteral("shown"), {{"keys", QJsonArray::fromStringList(newlyShown)}}).isEmpty())
        m_toldShown.unite(QSet<QString>(newlyShown.begin(), newlyShown.end()));
    m_sound.setAlarmed(!alarms.isEmpty());
    const bool alarmed = !alarms.isEmpty();
    m_stop->setVisible(alarmed);
    m_alarmList->setVisible(alarmed);
    fitAlarmList();
    if (alarmed) {
        m_intrusionRoom->setText(alarms.last().value("room").toString());
        if (!m_blink->isActive()) {
            m_blinkOn = false;
            blink();
            m_blink->start();
        }
        if (anyNew) {
            showFoundRecord(alarms.last().value("room").toString());
            // In front of whatever the operator has open, as the station's own desk does.
            showMaximized();
            raise();
            activateWindow();
        }
    } else {
        m_blink->stop();
        m_imageOk->show();
        m_situation->show();
        m_imageError->hide();
        m_intrusionCaption->hide();
        m_intrusionRoom->hide();
    }
}

void StationViewWindow::fitAlarmList()
{
    // Every room, or as many as the frame shows whole and how many more; a
    // list not yet laid out shows them all.
    if (m_alarmList->height() >= m_alarmList->fontMetrics().lineSpacing())
        ThaiFonts::setFittedLines(m_alarmList, m_alarmLines, DeskTexts::kMoreRooms);
    else
        m_alarmList->setText(m_alarmLines.join(QLatin1Char('\n')));
}

void StationViewWindow::blink()
{
    m_blinkOn = !m_blinkOn;
    m_imageOk->hide();
    m_situation->hide();
    m_imageError->setVisible(m_blinkOn);
    m_intrusionCaption->setVisible(m_blinkOn);
    m_intrusionRoom->setVisible(m_blinkOn);
}

void StationViewWindow::showConnection()
{
    const QString name = stationName();
    setWindowTitle(kTitle.arg(name));
    m_connection->setText(m_link.isConnected() ? kConnected.arg(name) : DeskTexts::kStationLost.arg(name));
    ThaiFonts::setTextColour(m_connection, m_link.isConnected() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
    showAge();
}

void StationViewWindow::showModem()
{
    const QJsonObject modem = m_link.modem();
    // Worded here, in the desk's language, from what the station found.
    ModemStatus status;
    status.state = ModemStatus::stateNamed(modem.value("state").toString());
    status.signal = modem.value("signal").toInt(-1);
    status.roaming = modem.value("roaming").toBool();
    status.networkRefuses = modem.value("networkRefuses").toBool();
    m_modem->setText(modem.isEmpty() ? QString(kModemUnknown) : status.shownText());
    m_modem->setToolTip(modem.value("text").toString());
    ThaiFonts::setTextColour(m_modem, modem.value("ready").toBool() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
}

void StationViewWindow::showAlarmLine()
{
    const QJsonObject line = m_link.alarmLine();
    const bool closed = !line.isEmpty() && !line.value("open").toBool();
    m_lineProblem->setText(closed ? line.value("error").toString() : QString());
    m_lineProblem->setVisible(closed);
}

void StationViewWindow::showAge()
{
    const qint64 ms = m_link.msSinceHeard();
    m_age->setText(ms < 0 ? QString(kNeverHeard) : kHeard.counted(int(ms / 1000)));
}

void StationViewWindow::showAcknowledged(const QStringList& rooms, const QString& by, bool, const QDateTime& at)
{
    const QString note = acknowledgedNote(rooms.join(QStringLiteral(", ")), by, at);
    statusBar()->showMessage(note);
    if (m_shownAlarmKeys.isEmpty()) {
        ThaiFonts::setFittedWrappedText(m_situation, note, ThaiFonts::sansSerif(14.25, true));
        m_situation->setToolTip(note);
    }
}

QString StationViewWindow::stationName() const
{
    return m_link.stationName().isEmpty() ? m_stationName : m_link.stationName();
}

bool StationViewWindow::refusedWhileAway()
{
    if (m_link.isConnected())
        return false;
    OperatorMessage::error(this, OperatorMessage::kErrorTitle, kRefusedWhileAway.arg(stationName()));
    return true;
}

void StationViewWindow::acknowledgeAlarms()
{
    if (m_shownAlarmKeys.isEmpty() || refusedWhileAway())
        return;
    // Only the alarms shown: one that came since waits for its own press.
    m_sound.setAlarmed(false);
    m_pendingCommands.append(m_link.acknowledge(m_shownAlarmKeys));
}

void StationViewWindow::openRoomNumberWindow()
{
    if (refusedWhileAway())
        return;
    // The station writes the frame on its alarm line; this desk's window
    // gives way to an alarm as the history's does.
    if (!m_roomNumbers)
        m_roomNumbers = new RoomNumberWindow(new StationProgrammingLine(m_link), [this] {
            show();
            raise();
            activateWindow();
        });
    m_roomNumbers->show();
    m_roomNumbers->raise();
}

void StationViewWindow::openSmsWindow()
{
    // The station's sender as it is, asked twice a second while it is open;
    // a tool window of this one, so that it stays above it.
    if (!m_sms)
        m_sms = new SmsWindow(new StationSenderView(m_link), this);
    m_sms->show();
    m_sms->raise();
    m_sms->activateWindow();
}

void StationViewWindow::openHistoryWindow()
{
    // A window of its own, which an alarm's desk comes in front of.
    if (!m_history)
        m_history = new HistoryWindow(std::make_unique<StationHistorySource>(m_link));
    m_history->show();
    m_history->raise();
}

namespace {
DutySettings dutySettingsOf(const QJsonObject& settings)
{
    DutySettings shown;
    for (const QJsonValue& number : settings.value(DutySettings::kNumbersName).toArray())
        shown.numbers.append(number.toString());
    shown.escalateMinutes = settings.value(DutySettings::kMinutesName).toInt(DutySettings::kDefaultEscalateMinutes);
    shown.escalateCall = settings.value(DutySettings::kCallName).toBool();
    shown.callSeconds = settings.value(DutySettings::kCallSecondsName).toInt(DutySettings::kDefaultCallSeconds);
    return shown;
}
} // namespace

void StationViewWindow::openDutySettings()
{
    if (refusedWhileAway())
        return;
    const std::optional<QJsonObject> read =
        m_link.askAndWait(QStringLiteral("settings"), {}, DatabaseThread::kWindowWaitMs);
    if (!read || !read->value("ok").toBool()) {
        OperatorMessage::error(this, OperatorMessage::kErrorTitle,
                               kCommandRefused.arg(read ? read->value("error").toString() : QString(kNoAnswer)));
        return;
    }
    StationLink* link = &m_link;
    auto* window = new DutySettingsWindow(
        dutySettingsOf(read->value("settings").toObject()),
        [link](const QMap<QString, QString>& values, QString* problem) {
            QJsonArray numbers;
            for (const QString& number : values.value(DutySettings::kNumbersName).split(QLatin1Char(','), Qt::SkipEmptyParts))
                numbers.append(number);
            const std::optional<QJsonObject> saved = link->askAndWait(
                QStringLiteral("settings-save"),
                {{DutySettings::kNumbersName, numbers},
                 {DutySettings::kMinutesName, values.value(DutySettings::kMinutesName).toInt()},
                 {DutySettings::kCallName, values.value(DutySettings::kCallName) == QLatin1String("1")},
                 {DutySettings::kCallSecondsName, values.value(DutySettings::kCallSecondsName).toInt()}},
                DatabaseThread::kWindowWaitMs);
            if (saved && saved->value("ok").toBool())
                return true;
            *problem = saved ? saved->value("error").toString() : QString(kNoAnswer);
            return false;
        },
        nullptr); // a window of its own, which the desk comes in front of at an alarm
    connect(this, &QObject::destroyed, window, &QObject::deleteLater);
    window->show();
}

void StationViewWindow::openTestSmsDialog()
{
    if (refusedWhileAway())
        return;
    auto* dialog = new TestSmsDialog(
        [this](const QString& number, const QString& text) {
            m_pendingCommands.append(m_link.send(QStringLiteral("test-sms"), {{"number", number}, {"text", text}}));
        },
        stationName(), this);
    dialog->show();
}

void StationViewWindow::showTestVerdict(const QJsonObject& attempt)
{
    // A test's end, sent or not: a test still under way says nothing yet.
    static const QStringList kEnds{"sent", "not sent", "no number", "wrong number", "withdrawn"};
    const QString state = attempt.value("state").toString();
    if (attempt.value("kind").toString() != QLatin1String("test") || !kEnds.contains(state))
        return;
    const bool sent = state == QLatin1String("sent");
    statusBar()->showMessage((sent ? DeskTexts::kTestSent : DeskTexts::kTestNotSent).arg(attempt.value("number").toString()));
}

void StationViewWindow::checkModem()
{
    if (!refusedWhileAway())
        m_pendingCommands.append(m_link.send(QStringLiteral("check-modem")));
}

void StationViewWindow::showResult(const QString& id, bool ok, const QString& error)
{
    if (!m_pendingCommands.removeOne(id) || ok)
        return;
    m_sound.setAlarmed(!m_shownAlarmKeys.isEmpty());
    OperatorMessage::error(this, OperatorMessage::kErrorTitle, kCommandRefused.arg(error));
}

bool StationViewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_alarmList && event->type() == QEvent::Resize)
        fitAlarmList(); // laid out anew: as many rooms as it now holds
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 &&
        !m_shownAlarmKeys.isEmpty()) {
        acknowledgeAlarms();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void StationViewWindow::closeEvent(QCloseEvent* event)
{
    // A record being typed is saved or dropped first, as on the station's own desk.
    if (m_panel->isEditing() && !m_panel->settleBeforeClose()) {
        event->ignore();
        return;
    }
    QStringList rooms;
    for (const QJsonObject& alarm : m_link.alarms())
        rooms.append(alarm.value("room").toString());
    if (!rooms.isEmpty() &&
        !OperatorMessage::ask(this, kCloseWithAlarms.arg(rooms.join(QStringLiteral(", "))), OperatorMessage::Default::No)) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_history)
        m_history->close(); // the desk ends with its main window
}

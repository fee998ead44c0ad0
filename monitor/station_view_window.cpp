#include "monitor/station_view_window.h"

#include "core/shown_text.h"
#include "link/station_link.h"
#include "monitor/waiting_line.h"
#include "ui/alarm_sound.h"
#include "ui/desk_texts.h"
#include "ui/operator_message.h"
#include "ui/thai_fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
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
const ShownText kLost = QT_TRANSLATE_NOOP(
    "Kestravo", "ขาดการเชื่อมต่อกับสถานี %1: แสดงข้อมูลล่าสุดที่ได้รับ และกำลังเชื่อมต่อใหม่");
const ShownText kHeard = QT_TRANSLATE_N_NOOP("Kestravo", "ได้ยินจากสถานีล่าสุด %n วินาทีที่แล้ว");
const ShownText kNeverHeard = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่ได้ยินจากสถานี");
const ShownText kRefusedWhileAway = QT_TRANSLATE_NOOP(
    "Kestravo", "ขาดการเชื่อมต่อกับสถานี %1 จึงยังทำไม่ได้ หน้าจอนี้จะเชื่อมต่อใหม่เอง");
const ShownText kCommandRefused = QT_TRANSLATE_NOOP("Kestravo", "สถานีไม่รับคำสั่ง: %1");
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
    auto* layout = new QVBoxLayout(centralWidget());
    m_connection = namedLabel(centralWidget(), "Label_connection");
    m_connection->setFont(ThaiFonts::sansSerif(12, true));
    layout->addWidget(m_connection);
    buildSituationFrame();
    layout->addWidget(findChild<QGroupBox*>(QStringLiteral("Frame11")), 1);
    m_modem = namedLabel(centralWidget(), "Label_modem");
    layout->addWidget(m_modem);
    buildMenus();
    m_age = namedLabel(this, "Label_last_heard");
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
    qApp->installEventFilter(this); // F12, whichever window has the keyboard

    showConnection();
    showModem();
    showAlarmLine();
    showAlarms();
    showAge();
    resize(1000, 560);
}

StationViewWindow::~StationViewWindow()
{
    qApp->removeEventFilter(this);
    m_sound.setAlarmed(false);
}

void StationViewWindow::buildMenus()
{
    QMenu* tools = menuBar()->addMenu(QCoreApplication::translate("Kestravo", "เครื่องมือ"));
    tools->setObjectName(QStringLiteral("Tools"));
    QAction* check = tools->addAction(QCoreApplication::translate("Kestravo", "ตรวจสอบโมเด็ม"));
    check->setObjectName(QStringLiteral("CheckModem"));
    connect(check, &QAction::triggered, this, &StationViewWindow::checkModem);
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
    for (QLabel* label : {m_situation, m_intrusionCaption, m_intrusionRoom})
        label->setFont(ThaiFonts::sansSerif(14.25, true));
    ThaiFonts::setTextColour(m_situation, DeskTexts::kGoodColour);
    for (QWidget* part : {static_cast<QWidget*>(m_imageOk), static_cast<QWidget*>(m_imageError),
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
    m_connection->setText(m_link.isConnected() ? kConnected.arg(name) : kLost.arg(name));
    ThaiFonts::setTextColour(m_connection, m_link.isConnected() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
    showAge();
}

void StationViewWindow::showModem()
{
    const QJsonObject modem = m_link.modem();
    m_modem->setText(modem.isEmpty() ? QString(kModemUnknown) : modem.value("text").toString());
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
        m_situation->setText(note);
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
    QStringList rooms;
    for (const QJsonObject& alarm : m_link.alarms())
        rooms.append(alarm.value("room").toString());
    if (!rooms.isEmpty() &&
        !OperatorMessage::ask(this, kCloseWithAlarms.arg(rooms.join(QStringLiteral(", "))), OperatorMessage::Default::No)) {
        event->ignore();
        return;
    }
    event->accept();
}

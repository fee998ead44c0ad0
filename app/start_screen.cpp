#include "app/start_screen.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "alarm/alert_desk.h"
#include "ui/navigator.h"
#include "ui/operator_message.h"
#include "ui/picture_button.h"
#include "ui/thai_fonts.h"
#include "ui/twips.h"
#include "ui/window_parts.h"
#include "modem/sms_sender.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTimer>

namespace {

const QColor kBackground(255, 255, 192);
const QColor kButtonBackground(255, 224, 192);
const ShownText kWaitingAlarms = QT_TRANSLATE_N_NOOP("Kestravo", "สัญญาณเตือนรอรับทราบ %n ห้อง: %1");
const ShownText kResumed =
    QT_TRANSLATE_NOOP("Kestravo", "ต่อจากก่อนปิดโปรแกรม: สัญญาณเตือน %1 ห้อง SMS %2 หมายเลข");
const ShownText kAskExit = QT_TRANSLATE_NOOP("Kestravo", "คุณต้องการออกจากโปรแกรมหรือไม่");
const ShownText kAskExitWithAlarms = QT_TRANSLATE_NOOP(
    "Kestravo", "ยังไม่ได้กดรับทราบสัญญาณเตือนห้อง %1 ถ้าออกจากโปรแกรม จะไม่มีการเฝ้าสัญญาณเตือนอีก "
                "คุณต้องการออกจากโปรแกรมหรือไม่");
const ShownText kAskExitWhileSending = QT_TRANSLATE_NOOP(
    "Kestravo", "ยังมีข้อความ SMS แจ้งเตือนที่กำลังส่งหรือรอส่งอยู่ ถ้าออกจากโปรแกรม ข้อความเหล่านั้นจะไม่ถูกส่ง "
                "คุณต้องการออกจากโปรแกรมหรือไม่");

QLabel* slide(QWidget* parent, const char* name, const QString& resource)
{
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(QPixmap(resource));
    image->setScaledContents(true);
    image->setGeometry(twipRect(120, 120, 7335, 4695));
    return image;
}

// Only the left edge differs between the buttons. At 4200 and 5880, each 1575 wide, they leave a
// gap of 105, and the second ends at 7455, level with the right edge of the slides (120 + 7335).
QToolButton* menuButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& icon, int left, QSize iconSize)
{
    QToolButton* button = addPictureButton(parent, name, caption, icon,
                                           twipRect(left, 4920, 1575, 855), iconSize);
    ThaiFonts::setBackground(button, kButtonBackground);
    return button;
}

} // namespace

StartScreen::StartScreen(Navigator& navigator, const SmsSender& sender, const AlertDesk& desk, QWidget* parent)
    : QWidget(parent), m_navigator(navigator), m_sender(sender), m_desk(desk)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Kestravo "));
    // Qt deletes the window once a close is accepted, so it must be made with new, and no pointer
    // to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipSize(7575, 5880));
    setFont(ThaiFonts::angsana(9));
    ThaiFonts::setBackground(this, kBackground);
    buildLayout();
    // Needs the fixed size set above, as rect() gives the half width and height to take off the
    // screen's centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Alarms still waiting for the stop button are never out of sight.
    connect(&m_desk, &AlertDesk::changed, this, &StartScreen::showWaitingAlarms);
    // The signal tells only of later changes; alarms that already wait are read here.
    showWaitingAlarms();

    startPictures();
}

void StartScreen::showWaitingAlarms()
{
    const QList<Alarm> alarms = m_desk.unacknowledged();
    QStringList rooms;
    for (const Alarm& alarm : alarms)
        rooms.append(alarm.alert.reportedRoom);
    QStringList lines;
    if (!alarms.isEmpty())
        lines.append(kWaitingAlarms.counted(int(alarms.size())).arg(rooms.join(QStringLiteral(", "))));
    // What the program took over from its run before, after a crash or a power cut.
    const AlertDesk::Resumed resumed = m_desk.resumed();
    if (resumed.alarms > 0 || resumed.sms > 0)
        lines.append(kResumed.arg(resumed.alarms).arg(resumed.sms));
    m_waitingAlarms->setText(lines.join(QStringLiteral("  ")));
    m_waitingAlarms->setToolTip(lines.join(QLatin1Char('\n')));
    m_waitingAlarms->setVisible(!lines.isEmpty());
    m_waitingAlarms->raise();
}

void StartScreen::buildLayout()
{
    // All three share one rectangle and none is hidden yet, so the last made, slide 3, is what
    // shows until the first timer fires.
    m_image1 = slide(this, "Image1", QStringLiteral(":/pictures/slide1.gif"));
    m_image2 = slide(this, "Image2", QStringLiteral(":/pictures/slide2.jpg"));
    m_image3 = slide(this, "Image3", QStringLiteral(":/pictures/slide3.jpg"));

    m_waitingAlarms = new QLabel(this);
    m_waitingAlarms->setObjectName(QStringLiteral("Label_waiting_alarms"));
    m_waitingAlarms->setAlignment(Qt::AlignCenter);
    m_waitingAlarms->setFont(ThaiFonts::sansSerif(10, true));
    m_waitingAlarms->setAutoFillBackground(true);
    ThaiFonts::setBackground(m_waitingAlarms, QColor(255, 255, 192));
    ThaiFonts::setTextColour(m_waitingAlarms, DeskTexts::kProblemColour);
    m_waitingAlarms->setGeometry(twipRect(120, 120, 7335, 480));

    auto* title = new QLabel(QStringLiteral("Kestravo "), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ThaiFonts::angsana(27.75, true));
    ThaiFonts::setTextColour(title, QColor(0, 192, 0));
    title->setGeometry(twipRect(120, 5040, 3975, 735));

    QToolButton* enter =
        menuButton(this, "Command2", QCoreApplication::translate("Kestravo", "เข้าสู่โปรแกรม"),
                   QStringLiteral(":/icons/enter.bmp"), 4200, {35, 33});
    connect(enter, &QToolButton::clicked, this, &StartScreen::openMainWindow);
    QToolButton* leave =
        menuButton(this, "CommandDeleAll", QCoreApplication::translate("Kestravo", "ออกจากโปรแกรม"),
                   QStringLiteral(":/icons/exit.bmp"), 5880, {32, 28});
    connect(leave, &QToolButton::clicked, this, &StartScreen::quitProgram);

    // Stays hidden; a click made from code restarts the slideshow.
    auto* start = new QPushButton(this);
    start->setObjectName(QStringLiteral("Command1"));
    start->hide();
    connect(start, &QPushButton::clicked, this, &StartScreen::startPictures);

    m_timer1 = addOneShotTimer(this, "Timer1");
    connect(m_timer1, &QTimer::timeout, this, &StartScreen::showSecondPicture);
    m_timer2 = addOneShotTimer(this, "Timer2");
    connect(m_timer2, &QTimer::timeout, this, &StartScreen::showFirstPicture);
    m_timer3 = addOneShotTimer(this, "Timer3");
    connect(m_timer3, &QTimer::timeout, this, &StartScreen::showThirdPicture);
}

// Slide 3 shows for 2 s, then slides 2, 1 and 3 follow in turn for 3 s each: changes come at 2, 5,
// 8 and 11 s.
void StartScreen::startPictures() { m_timer1->start(2000); }

void StartScreen::showOnly(QLabel* image)
{
    for (QLabel* each : {m_image1, m_image2, m_image3})
        each->setVisible(each == image);
}

// Each step stops the timer that neither fired nor is started next. A restart in mid-cycle can
// leave two timers running, and this brings them back to one chain.
void StartScreen::showSecondPicture()
{
    m_timer3->stop();
    showOnly(m_image2);
    m_timer2->start(3000);
}

void StartScreen::showFirstPicture()
{
    m_timer1->stop();
    showOnly(m_image1);
    m_timer3->start(3000);
}

void StartScreen::showThirdPicture()
{
    m_timer2->stop();
    showOnly(m_image3);
    m_timer1->start(3000);
}

void StartScreen::stopAllTimers()
{
    m_timer1->stop();
    m_timer2->stop();
    m_timer3->stop();
}

void StartScreen::openMainWindow()
{
    // The main window is shown before this one closes, as Qt by default quits when the last window
    // closes.
    stopAllTimers();
    m_navigator.showMainWindow();
    close();
}

bool StartScreen::confirmExit()
{
    // Enter never quits a desk that still has alarms waiting or alerts to send.
    QStringList waiting;
    for (const Alarm& alarm : m_desk.unacknowledged())
        waiting.append(alarm.alert.reportedRoom);
    if (!waiting.isEmpty())
        return OperatorMessage::ask(this, kAskExitWithAlarms.arg(waiting.join(QStringLiteral(", "))),
                                    OperatorMessage::Default::No);
    if (m_sender.isBusy())
        return OperatorMessage::ask(this, kAskExitWhileSending, OperatorMessage::Default::No);
    return OperatorMessage::ask(this, kAskExit);
}

void StartScreen::quitProgram()
{
    if (!confirmExit())
        return;
    m_exitConfirmed = true;
    stopAllTimers();
    close();
    m_navigator.quitDesk(); // the room-number window too, if it is open
}

void StartScreen::closeEvent(QCloseEvent* event)
{
    // The close box ends the program too: alerts still to send are not
    // dropped without a word.
    if (event->spontaneous() && !m_exitConfirmed && (m_sender.isBusy() || !m_desk.unacknowledged().isEmpty()) &&
        !confirmExit()) {
        event->ignore();
        return;
    }
    stopAllTimers();
    event->accept();
}

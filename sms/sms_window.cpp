#include "sms/sms_window.h"
#include "ui/desk_texts.h"

#include "alarm/phone_replies.h"
#include "modem/sms_sender.h"
#include "storage/history_store.h"
#include "ui/thai_fonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

using State = SmsSender::NumberState;

const QColor kPeach(255, 224, 192);
const QColor kOrange(255, 192, 128);
const QColor kGreenBox(128, 255, 128);
const QColor kFinishedColour(0, 192, 0);
const QColor kRunningColour(255, 0, 0);
const QColor kUndeliveredColour(224, 112, 0); // orange that reads on white

const QString kRunning = QStringLiteral("กำลังทำการส่งข้อความ SMS");
const QString kFinished = QStringLiteral("การส่งข้อความ SMS เสร็จสิ้น");
const QString kNotSentCount = QStringLiteral(" (ส่งไม่ได้ %1 หมายเลข: %2)");
const QString kWrongNumbers = QStringLiteral("หมายเลขไม่ครบ 10 หลัก %1");
const QString kRefused = QStringLiteral("ส่งไม่สำเร็จ %1");
const QString kUndeliveredCount = QStringLiteral(" (ไม่ถึงผู้รับ %1 หมายเลข)");
const QString kWrongNumber =
    QStringLiteral("ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก");
const QString kNoNumber = QStringLiteral("ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง");
const QString kSent = QStringLiteral("สามารถส่งข้อความ SMS ไปยังหมายเลข");
const QString kNotSent = QStringLiteral("ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข");
const QString kSending = QStringLiteral("กำลังส่งข้อความ SMS ไปยังหมายเลข");
const QString kAttempt = QStringLiteral(" ครั้งที่ %1");
const QString kWillRetry = QStringLiteral(" (จะลองส่งอีกครั้ง)");
const QString kModemWaiting = QStringLiteral("รอโมเด็มเพื่อส่งข้อความ SMS ไปยังหมายเลข");
// An escalation SMS not yet sent when its alarm was acknowledged.
const QString kWithdrawn = QStringLiteral("ยกเลิกการแจ้งผู้ดูแล (รับทราบแล้ว) หมายเลข");
const QString kDelivered = QStringLiteral("ถึงผู้รับแล้ว หมายเลข %1 เวลา %2");
const QString kDeliveryFailed = QStringLiteral("ส่งแล้วแต่ไม่ถึงผู้รับ หมายเลข");
const QString kNoValidNumber = QStringLiteral("ไม่มีหมายเลขที่ส่งได้");

const QString kAlertCaption = QStringLiteral("ห้อง %1");
const QString kDutyCaption = QStringLiteral("ผู้ดูแล %1 (ห้อง %2)");
// What each number's frame is called: an alert's three, or the one number
// of a duty SMS or of the station's own message.
const QString kNumberTitles[] = {QStringLiteral("เบอร์โทรศัพท์ <1>"), QStringLiteral("เบอร์โทรศัพท์ <2>"),
                                 QStringLiteral("เบอร์โทรศัพท์สถานีตำรวจท้องที่")};
const QString kDutyNumberTitle = QStringLiteral("ผู้ดูแล");
const QString kOwnNumberTitle = QStringLiteral("หมายเลขที่ส่ง");

// The run's heading: the room and member for an alert, the duty number and
// the room for an escalation, the caption of a test or notice alone.
QString runCaption(const Alert& alert)
{
    if (alert.isTest)
        return alert.reportedRoom;
    if (alert.isEscalation)
        return kDutyCaption.arg(alert.number(0), alert.reportedRoom);
    return kAlertCaption.arg(alert.caption());
}
const QString kNoAlert = QStringLiteral("ยังไม่มีการแจ้งเตือน");
const QString kIdle = QStringLiteral("ว่าง");
const QString kPreparing = QStringLiteral("กำลังเตรียมข้อความ");
const QString kAwaitingModem = QStringLiteral("รอคำตอบจากโมเด็ม อีก %1 วินาที");
const QString kPausingBetweenNumbers = QStringLiteral("พักก่อนส่งหมายเลขถัดไป");
const QString kAwaitingRetry = QStringLiteral("รอส่งซ้ำอีก %1 วินาที");
const QString kChecking = QStringLiteral("กำลังตรวจสอบโมเด็ม");
const QString kModemAway = QStringLiteral("โมเด็มไม่ตอบ รอส่ง %1 หมายเลข ลองใหม่อีก %2 วินาที");
const QString kReadingReports = QStringLiteral("กำลังอ่านผลการส่งถึงผู้รับ");
const QString kQueue = QStringLiteral("รอส่งต่อ %1 รายการ: ห้อง %2");
const QString kNoQueue = QStringLiteral("ไม่มีรายการรอส่ง");

constexpr int kCountdownMs = 500;

QString attemptSuffix(const SmsSender::NumberReport& n)
{
    return n.attempt > 1 ? kAttempt.arg(n.attempt) : QString();
}

QString reportText(const SmsSender::NumberReport& n)
{
    switch (n.state) {
    case State::Waiting:
    case State::Unused: return {};
    case State::Sending:
        return n.attempt > 1 ? kSending + QLatin1Char(' ') + n.number + attemptSuffix(n) : QString();
    case State::RetryWaiting:
        return kNotSent + QLatin1Char(' ') + n.number + attemptSuffix(n) + kWillRetry;
    case State::ModemWaiting: return kModemWaiting + QLatin1Char(' ') + n.number;
    case State::Withdrawn: return kWithdrawn + QLatin1Char(' ') + n.number;
    case State::Sent:
        switch (n.delivery()) {
        case SmsSender::Delivery::Delivered:
            return kDelivered.arg(n.number, n.deliveredAt().toLocalTime().toString(QStringLiteral("HH:mm:ss")));
        case SmsSender::Delivery::Failed: return kDeliveryFailed + QLatin1Char(' ') + n.number;
        default: return kSent + QLatin1Char(' ') + n.number + attemptSuffix(n);
        }
    case State::NotSent: return kNotSent + QLatin1Char(' ') + n.number + attemptSuffix(n);
    case State::NoNumber: return kNoNumber;
    case State::WrongNumber: return kWrongNumber;
    }
    return {};
}

QColor reportBackground(const SmsSender::NumberReport& n)
{
    switch (n.state) {
    case State::Waiting:
    case State::Unused:
    case State::Sending: return kPeach;
    case State::Sent:
        return n.delivery() == SmsSender::Delivery::Failed ? kOrange : kGreenBox;
    default: return kOrange;
    }
}

int seconds(int ms) { return (ms + 999) / 1000; }

const QString kNoneReceived = QStringLiteral("ยังไม่มีข้อความเข้า");
const QString kReceived = QStringLiteral("ข้อความเข้าจาก %1 เวลา %2: \"%3\" %4");

QString receivedOutcomeText(const QString& outcome)
{
    if (outcome == HistoryStore::kAcknowledgedByReply)
        return QStringLiteral("(รับทราบสัญญาณเตือนแล้ว)");
    if (outcome == HistoryStore::kStatusAnswered)
        return QStringLiteral("(ตอบสถานะแล้ว)");
    if (outcome == HistoryStore::kStatusNotAnswered)
        return QStringLiteral("(ขอสถานะซ้ำภายในหนึ่งนาที ไม่ได้ตอบ)");
    return QStringLiteral("(ไม่ได้ดำเนินการ)");
}

} // namespace

SmsWindow::SmsWindow(SmsSender& sender, PhoneReplies* replies, QWidget* parent)
    : QWidget(parent), m_sender(sender), m_replies(replies)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("ส่งข้อความ SMS"));
    // A tool window of the main window: always above it, whatever is clicked.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // It opens by itself for alarms: the keyboard stays where the operator
    // was typing. The menu that shows it gives it the keyboard on purpose.
    setAttribute(Qt::WA_ShowWithoutActivating);
    buildLayout();

    connect(&m_sender, &SmsSender::changed, this, &SmsWindow::showSender);
    if (m_replies)
        connect(m_replies, &PhoneReplies::handled, this, &SmsWindow::showReceived);
    showReceived();
    m_countdown = new QTimer(this);
    connect(m_countdown, &QTimer::timeout, this, &SmsWindow::showActivity);
    m_countdown->start(kCountdownMs);
    showSender();
}

void SmsWindow::showSender()
{
    showReports();
    showStatus();
    showActivity();
}

void SmsWindow::showReports()
{
    const std::optional<SmsSender::AlertRun> run = m_sender.shownRun();
    m_alert->setText(run ? runCaption(run->alert) : kNoAlert);
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = reportBox(i);
        if (auto* frame = qobject_cast<QGroupBox*>(box->parentWidget())) {
            const bool single = run && i == 0 && (run->alert.isEscalation || run->alert.isTest);
            frame->setTitle(!single                     ? kNumberTitles[i]
                            : run->alert.isEscalation ? kDutyNumberTitle
                                                      : kOwnNumberTitle);
        }
        if (!run) {
            box->clear();
            ThaiFonts::setBackground(box, kPeach);
            continue;
        }
        const SmsSender::NumberReport& n = run->numbers[i];
        const QString text = reportText(n);
        box->setText(text);
        // Its beginning always shows: "ไม่สามารถ…" must never read as "สามารถ…".
        box->setCursorPosition(0);
        const QString words = n.modemWords.isEmpty() ? n.lineError : n.modemWords;
        box->setToolTip(words.isEmpty() ? text : text + QLatin1Char('\n') + words);
        ThaiFonts::setBackground(box, reportBackground(n));
    }
}

void SmsWindow::showStatus()
{
    const std::optional<SmsSender::AlertRun> run = m_sender.shownRun();
    QString text = kRunning;
    QColor colour = kRunningColour;
    if (run && run->isFinished()) {
        // Green says that everyone who should be alerted was, as far as the
        // network has told; orange, that it could not deliver to some.
        const int notSent = run->notSentCount();
        const int wrong = run->wrongNumberCount();
        const int undelivered = run->undeliveredCount();
        QStringList why;
        if (wrong > 0)
            why.append(kWrongNumbers.arg(wrong));
        if (notSent > 0)
            why.append(kRefused.arg(notSent));
        if (!run->hasNumberToSend())
            text = kFinished + QStringLiteral(" (") + kNoValidNumber + QLatin1Char(')');
        else if (!why.isEmpty())
            text = kFinished + kNotSentCount.arg(notSent + wrong).arg(why.join(QStringLiteral(", ")));
        else if (undelivered > 0)
            text = kFinished + kUndeliveredCount.arg(undelivered);
        else
            text = kFinished;
        colour = !run->reachedEveryone() ? kRunningColour
                 : undelivered > 0       ? kUndeliveredColour
                                         : kFinishedColour;
    }
    if (m_status->text() != text)
        ThaiFonts::setFittedText(m_status, text, ThaiFonts::angsana(24, true));
    ThaiFonts::setTextColour(m_status, colour);
}

void SmsWindow::showActivity()
{
    switch (m_sender.activity()) {
    case SmsSender::Activity::Idle: m_activity->setText(kIdle); break;
    case SmsSender::Activity::Preparing: m_activity->setText(kPreparing); break;
    case SmsSender::Activity::AwaitingModem:
        m_activity->setText(kAwaitingModem.arg(seconds(m_sender.msLeft())));
        break;
    case SmsSender::Activity::PausingBetweenNumbers: m_activity->setText(kPausingBetweenNumbers); break;
    case SmsSender::Activity::AwaitingRetry:
        m_activity->setText(kAwaitingRetry.arg(seconds(m_sender.msLeft())));
        break;
    case SmsSender::Activity::Checking: m_activity->setText(kChecking); break;
    case SmsSender::Activity::ModemAway:
        m_activity->setText(kModemAway.arg(m_sender.waitingForModem()).arg(seconds(m_sender.msLeft())));
        break;
    case SmsSender::Activity::ReadingReports: m_activity->setText(kReadingReports); break;
    }
    const ModemStatus modem = m_sender.modemStatus();
    m_modem->setText(modem.text());
    ThaiFonts::setTextColour(m_modem, modem.isGood() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
    if (modem.networkRefuses)
        m_modem->setToolTip(modem.refusalWords + QLatin1Char('\n') + modem.refusalHint());
    else
        m_modem->setToolTip(modem.reportsOffered ? modem.words
                                                 : modem.words + QLatin1Char('\n') + ModemStatus::reportsNote());
    const QList<Alert> waiting = m_sender.waitingAlerts();
    QStringList rooms;
    for (const Alert& alert : waiting)
        rooms.append(alert.reportedRoom);
    m_queue->setText(waiting.isEmpty() ? kNoQueue
                                       : kQueue.arg(waiting.size()).arg(rooms.join(QStringLiteral(", "))));
    m_queue->setToolTip(rooms.join(QLatin1Char('\n')));
}

void SmsWindow::showReceived()
{
    const QList<PhoneReplies::Handled> recent = m_replies ? m_replies->recent() : QList<PhoneReplies::Handled>{};
    if (recent.isEmpty()) {
        m_received->setText(kNoneReceived);
        return;
    }
    QStringList lines;
    for (const PhoneReplies::Handled& message : recent) {
        lines.prepend(kReceived.arg(message.originator, message.centreTime.toLocalTime().toString(QStringLiteral("HH:mm")),
                                    message.text.simplified(), receivedOutcomeText(message.outcome)));
    }
    m_received->setText(lines.first());
    m_received->setToolTip(lines.join(QLatin1Char('\n')));
}

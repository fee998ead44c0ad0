#include "sms/sms_window.h"
#include "core/shown_text.h"
#include "ui/desk_texts.h"

#include "history/history_store.h"
#include "sms/sender_view.h"
#include "ui/thai_fonts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

using State = NumberState;
using Number = SenderPicture::Number;

const QColor kPeach(255, 224, 192);
const QColor kOrange(255, 192, 128);
const QColor kGreenBox(128, 255, 128);
const QColor kFinishedColour(0, 192, 0);
const QColor kRunningColour(255, 0, 0);
const QColor kUndeliveredColour(224, 112, 0); // orange that reads on white

const ShownText kRunning = QT_TRANSLATE_NOOP("Kestravo", "กำลังทำการส่งข้อความ SMS");
const ShownText kFinished = QT_TRANSLATE_NOOP("Kestravo", "การส่งข้อความ SMS เสร็จสิ้น");
// A run with failures begins with them: "finished" alone reads as success.
const ShownText kNotSentCount = QT_TRANSLATE_N_NOOP("Kestravo", "ส่งไม่ได้ %n หมายเลข: %1 (การส่งข้อความ SMS จบแล้ว)");
const ShownText kWrongNumbers = QT_TRANSLATE_NOOP("Kestravo", "หมายเลขไม่ครบ 10 หลัก %1");
const ShownText kRefused = QT_TRANSLATE_NOOP("Kestravo", "ส่งไม่สำเร็จ %1");
const ShownText kUndeliveredCount = QT_TRANSLATE_NOOP("Kestravo", " (ไม่ถึงผู้รับ %1 หมายเลข)");
const ShownText kWrongNumber =
    QT_TRANSLATE_NOOP("Kestravo", "ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก");
const ShownText kNoNumber = QT_TRANSLATE_NOOP("Kestravo", "ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง");
const ShownText kSent = QT_TRANSLATE_NOOP("Kestravo", "สามารถส่งข้อความ SMS ไปยังหมายเลข");
const ShownText kNotSent = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข");
const ShownText kSending = QT_TRANSLATE_NOOP("Kestravo", "กำลังส่งข้อความ SMS ไปยังหมายเลข");
const ShownText kAttempt = QT_TRANSLATE_NOOP("Kestravo", " ครั้งที่ %1");
const ShownText kWillRetry = QT_TRANSLATE_NOOP("Kestravo", " (จะลองส่งอีกครั้ง)");
const ShownText kModemWaiting = QT_TRANSLATE_NOOP("Kestravo", "รอโมเด็มเพื่อส่งข้อความ SMS ไปยังหมายเลข");
// An escalation SMS not yet sent when its alarm was acknowledged.
const ShownText kWithdrawn = QT_TRANSLATE_NOOP("Kestravo", "ยกเลิกการแจ้งผู้ดูแล (รับทราบแล้ว) หมายเลข");
const ShownText kDelivered = QT_TRANSLATE_NOOP("Kestravo", "ถึงผู้รับแล้ว หมายเลข %1 เวลา %2");
const ShownText kDeliveryFailed = QT_TRANSLATE_NOOP("Kestravo", "ส่งแล้วแต่ไม่ถึงผู้รับ หมายเลข");
const ShownText kNoValidNumber = QT_TRANSLATE_NOOP("Kestravo", "ไม่มีหมายเลขที่ส่งได้");

QFont reportFont() { return ThaiFonts::sansSerif(8.25); } // as each box was drawn
const ShownText kAlertCaption = QT_TRANSLATE_NOOP("Kestravo", "ห้อง %1");
const ShownText kDutyCaption = QT_TRANSLATE_NOOP("Kestravo", "ผู้ดูแล %1 (ห้อง %2)");
// What each number's frame is called: an alert's three, or the one number
// of a duty SMS or of the station's own message.
const ShownText kNumberTitles[] = {QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <1>"),
                                   QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์ <2>"),
                                   QT_TRANSLATE_NOOP("Kestravo", "เบอร์โทรศัพท์สถานีตำรวจท้องที่")};
const ShownText kDutyNumberTitle = QT_TRANSLATE_NOOP("Kestravo", "ผู้ดูแล");
const ShownText kOwnNumberTitle = QT_TRANSLATE_NOOP("Kestravo", "หมายเลขที่ส่ง");

// The run's heading: the room and member for an alert, the duty number and
// the room for an escalation, the caption of a test or notice alone.
QString runCaption(const SenderPicture::Run& run)
{
    if (!run.isAboutAlarm())
        return inDeskLanguage(run.room);
    if (run.isEscalation())
        return kDutyCaption.arg(run.firstNumber, run.room);
    return kAlertCaption.arg(run.caption);
}
const ShownText kNoAlert = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่มีการแจ้งเตือน");
const ShownText kIdle = QT_TRANSLATE_NOOP("Kestravo", "ว่าง");
const ShownText kPreparing = QT_TRANSLATE_NOOP("Kestravo", "กำลังเตรียมข้อความ");
const ShownText kAwaitingModem = QT_TRANSLATE_NOOP("Kestravo", "รอคำตอบจากโมเด็ม อีก %1 วินาที");
const ShownText kCalling = QT_TRANSLATE_NOOP("Kestravo", "กำลังโทรหาผู้ดูแล %1 (ห้อง %2) %3/%4 วินาที");
const ShownText kPausingBetweenNumbers = QT_TRANSLATE_NOOP("Kestravo", "พักก่อนส่งหมายเลขถัดไป");
const ShownText kAwaitingRetry = QT_TRANSLATE_NOOP("Kestravo", "รอส่งซ้ำอีก %1 วินาที");
const ShownText kChecking = QT_TRANSLATE_NOOP("Kestravo", "กำลังตรวจสอบโมเด็ม");
const ShownText kModemAway =
    QT_TRANSLATE_NOOP("Kestravo", "โมเด็มไม่ตอบ รอส่ง %1 หมายเลข ลองใหม่อีก %2 วินาที");
const ShownText kReadingReports = QT_TRANSLATE_NOOP("Kestravo", "กำลังอ่านผลการส่งถึงผู้รับ");
const ShownText kQueue = QT_TRANSLATE_NOOP("Kestravo", "รอส่งต่อ %1 รายการ: ห้อง %2");
const ShownText kNoQueue = QT_TRANSLATE_NOOP("Kestravo", "ไม่มีรายการรอส่ง");
const ShownText kQueuedDuty = QT_TRANSLATE_NOOP("Kestravo", "%1 แจ้งผู้ดูแล");

// The countdowns are in whole seconds; a refresh twice a second keeps a shown figure from lagging
// by much more than half a second.
constexpr int kCountdownMs = 500;

QString attemptSuffix(const Number& n)
{
    return n.attempt > 1 ? kAttempt.arg(n.attempt) : QString();
}

QString reportText(const Number& n)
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
        switch (n.delivery) {
        case Delivery::Delivered:
            return kDelivered.arg(n.number, n.deliveredAt.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
        case Delivery::Failed: return kDeliveryFailed + QLatin1Char(' ') + n.number;
        default: return kSent + QLatin1Char(' ') + n.number + attemptSuffix(n);
        }
    case State::NotSent: return kNotSent + QLatin1Char(' ') + n.number + attemptSuffix(n);
    case State::NoNumber: return kNoNumber;
    case State::WrongNumber: return kWrongNumber;
    }
    return {};
}

QColor reportBackground(const Number& n)
{
    switch (n.state) {
    case State::Waiting:
    case State::Unused:
    case State::Sending: return kPeach;
    case State::Sent:
        return n.delivery == Delivery::Failed ? kOrange : kGreenBox;
    default: return kOrange;
    }
}

// Rounds up, so that a wait still running does not read as 0 seconds: 1 ms gives 1, 1000 ms gives
// 1, 1001 ms gives 2, and only 0 gives 0.
int seconds(int ms) { return (ms + 999) / 1000; }

const ShownText kNoneReceived = QT_TRANSLATE_NOOP("Kestravo", "ยังไม่มีข้อความเข้า");
const ShownText kReceived = QT_TRANSLATE_NOOP("Kestravo", "ข้อความเข้าจาก %1 เวลา %2: \"%3\" %4");

QString receivedOutcomeText(const QString& outcome)
{
    if (outcome == HistoryStore::kAcknowledgedByReply)
        return QCoreApplication::translate("Kestravo", "(รับทราบสัญญาณเตือนแล้ว)");
    if (outcome == HistoryStore::kStatusAnswered)
        return QCoreApplication::translate("Kestravo", "(ตอบสถานะแล้ว)");
    if (outcome == HistoryStore::kStatusNotAnswered)
        return QCoreApplication::translate("Kestravo", "(ขอสถานะซ้ำภายในหนึ่งนาที ไม่ได้ตอบ)");
    if (outcome == HistoryStore::kWrongCode)
        return QCoreApplication::translate("Kestravo", "(รหัสไม่ถูกต้อง ไม่ได้รับทราบ)");
    if (outcome == HistoryStore::kLockedOut)
        return QCoreApplication::translate("Kestravo", "(เบอร์นี้ตอบรหัสผิดหลายครั้ง ถูกระงับ 15 นาที)");
    if (outcome == HistoryStore::kNoCode)
        return QCoreApplication::translate("Kestravo", "(ไม่มีรหัส ไม่ได้รับทราบ)");
    return QCoreApplication::translate("Kestravo", "(ไม่ได้ดำเนินการ)");
}

} // namespace

SmsWindow::SmsWindow(SenderView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    m_view->setParent(this);
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QCoreApplication::translate("Kestravo", "ส่งข้อความ SMS"));
    // A tool window of the main window: always above it, whatever is clicked.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // It opens by itself for alarms: the keyboard stays where the operator
    // was typing. The menu that shows it gives it the keyboard on purpose.
    setAttribute(Qt::WA_ShowWithoutActivating);
    buildLayout();

    connect(m_view, &SenderView::changed, this, &SmsWindow::showSender);
    m_countdown = new QTimer(this);
    connect(m_countdown, &QTimer::timeout, this, &SmsWindow::showActivity);
    m_countdown->start(kCountdownMs);
    showSender();
}

void SmsWindow::showSender()
{
    const SenderPicture picture = m_view->picture();
    showReports(picture);
    showStatus(picture);
    showActivity();
    showReceived(picture);
}

void SmsWindow::showReports(const SenderPicture& picture)
{
    const std::optional<SenderPicture::Run>& run = picture.run;
    m_alert->setText(run ? runCaption(*run) : kNoAlert);
    for (int i = 0; i < 3; ++i) {
        QLineEdit* box = reportBox(i);
        if (auto* frame = qobject_cast<QGroupBox*>(box->parentWidget())) {
            const bool single = run && run->isSingle();
            frame->setTitle(!single || i > 0      ? kNumberTitles[i]
                            : run->isEscalation() ? kDutyNumberTitle
                                                  : kOwnNumberTitle);
            // A duty SMS or a notice has one number: the member's other two
            // frames would only read as numbers left empty.
            frame->setVisible(!single || i == 0);
        }
        if (!run) {
            box->clear();
            ThaiFonts::setBackground(box, kPeach);
            continue;
        }
        const Number& n = run->numbers[i];
        const QString text = reportText(n);
        // Whole where a smaller font lets it be; its beginning always shows:
        // "ไม่สามารถ…" must never read as "สามารถ…".
        ThaiFonts::setFittedText(box, text, reportFont());
        const QString words = n.modemWords.isEmpty() ? n.lineError : n.modemWords;
        box->setToolTip(words.isEmpty() ? text : text + QLatin1Char('\n') + words);
        ThaiFonts::setBackground(box, reportBackground(n));
    }
}

void SmsWindow::showStatus(const SenderPicture& picture)
{
    const std::optional<SenderPicture::Run>& run = picture.run;
    QString text = kRunning;
    QColor colour = kRunningColour;
    if (!run) {
        // Opened before any alert (a resumed alarm whose SMS all went before
        // the stop, or the menu): nothing is being sent, and it says so.
        text = kNoAlert;
        colour = Qt::black;
    } else if (run->finished) {
        // Green says that everyone who should be alerted was, as far as the
        // network has told; orange, that it could not deliver to some.
        const int notSent = run->notSent;
        const int wrong = run->wrongNumbers;
        const int undelivered = run->undelivered;
        QStringList why;
        if (wrong > 0)
            why.append(kWrongNumbers.arg(wrong));
        if (notSent > 0)
            why.append(kRefused.arg(notSent));
        if (!run->hasNumberToSend)
            text = kFinished + QStringLiteral(" (") + kNoValidNumber + QLatin1Char(')');
        else if (!why.isEmpty())
            text = kNotSentCount.counted(notSent + wrong).arg(why.join(QStringLiteral(", ")));
        else if (undelivered > 0)
            text = kFinished + kUndeliveredCount.arg(undelivered);
        else
            text = kFinished;
        colour = !run->reachedEveryone ? kRunningColour
                 : undelivered > 0       ? kUndeliveredColour
                                         : kFinishedColour;
    }
    if (m_status->text() != text)
        ThaiFonts::setFittedText(m_status, text, ThaiFonts::angsana(24, true));
    ThaiFonts::setTextColour(m_status, colour);
}

// Whom the modem calls, for which room, and how far into its ringing.
void SmsWindow::showCall(const SenderPicture& picture)
{
    const std::optional<SenderPicture::Call>& call = picture.call;
    if (!call) {
        m_activity->setText(kPreparing);
        return;
    }
    const qint64 secs = std::max<qint64>(0, call->startedAt.secsTo(QDateTime::currentDateTime()));
    m_activity->setText(kCalling.arg(call->number, call->room)
                            .arg(std::min<qint64>(secs, call->callSeconds))
                            .arg(call->callSeconds));
}

void SmsWindow::showActivity()
{
    const SenderPicture picture = m_view->picture();
    switch (picture.activity) {
    case SenderActivity::Idle: m_activity->setText(kIdle); break;
    case SenderActivity::Preparing: m_activity->setText(kPreparing); break;
    case SenderActivity::AwaitingModem:
        m_activity->setText(kAwaitingModem.arg(seconds(picture.msLeft)));
        break;
    case SenderActivity::PausingBetweenNumbers: m_activity->setText(kPausingBetweenNumbers); break;
    case SenderActivity::AwaitingRetry:
        m_activity->setText(kAwaitingRetry.arg(seconds(picture.msLeft)));
        break;
    case SenderActivity::Checking: m_activity->setText(kChecking); break;
    case SenderActivity::ModemAway:
        m_activity->setText(kModemAway.arg(picture.waitingForModem).arg(seconds(picture.msLeft)));
        break;
    case SenderActivity::ReadingReports: m_activity->setText(kReadingReports); break;
    case SenderActivity::Calling: showCall(picture); break;
    }
    // What it shows is what the station last said: the operator knows.
    const QString away = m_view->stationAway();
    if (!away.isEmpty())
        m_activity->setText(away);
    ThaiFonts::setTextColour(m_activity, away.isEmpty() ? QColor(Qt::black) : DeskTexts::kProblemColour);
    const ModemStatus& modem = picture.modem;
    m_modem->setText(modem.shownText());
    ThaiFonts::setTextColour(m_modem, modem.isGood() ? DeskTexts::kGoodColour : DeskTexts::kProblemColour);
    if (modem.networkRefuses)
        m_modem->setToolTip(modem.refusalWords + QLatin1Char('\n') + modem.refusalHint(true));
    else
        m_modem->setToolTip(modem.reportsOffered
                                ? modem.words
                                : modem.words + QLatin1Char('\n') + ModemStatus::reportsNote(true));
    const QList<SenderPicture::Waiting>& waiting = picture.waiting;
    // Each entry by what it is; the same one queued again in a row is counted,
    // not repeated ("4104 แจ้งผู้ดูแล ×2", not "4104, 4104").
    QStringList rooms;
    QString last;
    int times = 0;
    const auto flush = [&] {
        if (times > 0)
            rooms.append(times > 1 ? last + QStringLiteral(" ×%1").arg(times) : last);
    };
    for (const SenderPicture::Waiting& alert : waiting) {
        const QString entry = alert.escalation ? kQueuedDuty.arg(alert.room) : alert.room;
        if (entry == last) {
            ++times;
            continue;
        }
        flush();
        last = entry;
        times = 1;
    }
    flush();
    m_queue->setText(waiting.isEmpty() ? kNoQueue
                                       : kQueue.arg(waiting.size()).arg(rooms.join(QStringLiteral(", "))));
    m_queue->setToolTip(rooms.join(QLatin1Char('\n')));
}

void SmsWindow::showReceived(const SenderPicture& picture)
{
    const QList<HandledReply>& recent = picture.received;
    if (recent.isEmpty()) {
        m_received->setText(kNoneReceived);
        return;
    }
    QStringList lines;
    for (const HandledReply& message : recent) {
        lines.prepend(kReceived.arg(message.originator, message.centreTime.toLocalTime().toString(QStringLiteral("HH:mm")),
                                    message.text.simplified(), receivedOutcomeText(message.outcome)));
    }
    m_received->setText(lines.first());
    m_received->setToolTip(lines.join(QLatin1Char('\n')));
}

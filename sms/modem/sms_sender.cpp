#include "sms/modem/sms_sender.h"

#include "platform/one_shot_timer.h"
#include "platform/serial_line.h"
#include "sms/encode/recipient_check.h"

#include <QRegularExpression>
#include <QTimer>

namespace {
const QString kModemSettings = QStringLiteral("19200, n , 8 , 1");
const QString kPduMode = QStringLiteral("At+cmgf=0");
const QString kSendCommand = QStringLiteral("AT+CMGS=");
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
constexpr int kModemPort = 2;

QByteArray command(const QString& text) { return text.toLatin1() + kCarriageReturn; }
} // namespace

bool SmsSender::NumberReport::isFinal() const
{
    return state != NumberState::Waiting && state != NumberState::Sending &&
           state != NumberState::RetryWaiting;
}

bool SmsSender::AlertRun::isFinished() const
{
    for (const NumberReport& n : numbers) {
        if (!n.isFinal())
            return false;
    }
    return true;
}

int SmsSender::AlertRun::notSentCount() const
{
    int count = 0;
    for (const NumberReport& n : numbers)
        count += n.state == NumberState::NotSent;
    return count;
}

SmsSender::SmsSender(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm2"));
    m_exchange = new ModemExchange(*m_line, this);
    connect(m_exchange, &ModemExchange::finished, this, &SmsSender::takeAnswer);

    const char* encoderNames[] = {"Timer_Chk_Hex_1", "Timer_Chk_Hex", "Timer_Chk_Hex_3"};
    const char* answerNames[] = {"Timer_sms_1", "Timer_sms_2", "Timer_sms_3"};
    for (int i = 0; i < 3; ++i) {
        m_encoderTimers[i] = addOneShotTimer(this, encoderNames[i]);
        connect(m_encoderTimers[i], &QTimer::timeout, this, &SmsSender::encoderStageDone);
        m_answerTimers[i] = addOneShotTimer(this, answerNames[i]);
    }
    m_pauseTimer = addOneShotTimer(this, "Timer_sms_end");
    connect(m_pauseTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
    m_retryTimer = addOneShotTimer(this, "Timer_retry");
    connect(m_retryTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
    m_clock.start();
}

SmsSender::~SmsSender() { shutdown(); }

void SmsSender::enqueue(const Alert& alert)
{
    if (m_shutDown)
        return;
    AlertRun run;
    run.alert = alert;
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        NumberReport& n = run.numbers[i];
        n.number = alert.number(i);
        switch (RecipientCheck::judge(n.number)) {
        case RecipientCheck::Verdict::Accepted: n.state = NumberState::Waiting; break;
        case RecipientCheck::Verdict::NoNumber: n.state = NumberState::NoNumber; break;
        case RecipientCheck::Verdict::WrongNumber: n.state = NumberState::WrongNumber; break;
        }
    }
    prune();
    m_runs.append(run);
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        if (run.numbers[i].isFinal())
            record(run, i, {});
    }
    if (run.isFinished())
        Q_EMIT alertFinished(run);
    Q_EMIT changed();
    if (m_activity == Activity::Idle || m_activity == Activity::AwaitingRetry)
        scheduleNext();
}

bool SmsSender::isBusy() const
{
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished())
            return true;
    }
    return false;
}

const SmsSender::AlertRun* SmsSender::shownRun() const
{
    if (m_number >= 0) {
        for (const AlertRun& run : m_runs) {
            if (run.alert.id == m_alertId)
                return &run;
        }
    }
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished())
            return &run;
    }
    return m_runs.isEmpty() ? nullptr : &m_runs.last();
}

QList<Alert> SmsSender::waitingAlerts() const
{
    const AlertRun* shown = shownRun();
    QList<Alert> waiting;
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished() && &run != shown)
            waiting.append(run.alert);
    }
    return waiting;
}

int SmsSender::msLeft() const
{
    for (const QTimer* timer : m_answerTimers) {
        if (timer->isActive())
            return timer->remainingTime();
    }
    return m_retryTimer->isActive() ? m_retryTimer->remainingTime() : 0;
}

SmsSender::AlertRun* SmsSender::runOf(int alertId)
{
    for (AlertRun& run : m_runs) {
        if (run.alert.id == alertId)
            return &run;
    }
    return nullptr;
}

void SmsSender::prune()
{
    // Finished alerts are kept only for the view: the latest one.
    const AlertRun* shown = shownRun();
    const int shownId = shown ? shown->alert.id : 0;
    for (int i = m_runs.size() - 1; i >= 0; --i) {
        if (m_runs[i].isFinished() && m_runs[i].alert.id != shownId)
            m_runs.removeAt(i);
    }
}

void SmsSender::scheduleNext()
{
    if (m_shutDown || m_number >= 0)
        return;
    m_retryTimer->stop();
    if (startFirstAttempt() || startDueRetry())
        return;
    setActivity(m_retryTimer->isActive() ? Activity::AwaitingRetry : Activity::Idle);
}

bool SmsSender::startFirstAttempt()
{
    for (AlertRun& run : m_runs) {
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            if (run.numbers[i].state == NumberState::Waiting) {
                startAttempt(run, i);
                return true;
            }
        }
    }
    return false;
}

bool SmsSender::startDueRetry()
{
    AlertRun* dueRun = nullptr;
    int dueNumber = -1;
    qint64 earliest = 0;
    for (AlertRun& run : m_runs) {
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            const NumberReport& n = run.numbers[i];
            if (n.state == NumberState::RetryWaiting && (!dueRun || n.retryAtMs < earliest)) {
                dueRun = &run;
                dueNumber = i;
                earliest = n.retryAtMs;
            }
        }
    }
    if (!dueRun)
        return false;
    const qint64 wait = earliest - m_clock.elapsed();
    if (wait > 0) {
        m_retryTimer->start(int(wait));
        return false;
    }
    startAttempt(*dueRun, dueNumber);
    return true;
}

void SmsSender::startAttempt(AlertRun& run, int index)
{
    NumberReport& n = run.numbers[index];
    n.state = NumberState::Sending;
    ++n.attempt;
    n.modemWords.clear();
    n.lineError.clear();
    m_alertId = run.alert.id;
    m_number = index;
    m_attemptStartedAt = QDateTime::currentDateTime();
    m_message = SubmitPdu::encode(n.number, run.alert.message(), SubmitPdu::nextReference());
    m_part = 0;
    // The encoder's three stages, 200 ms apart, as the station always had.
    m_encoderStage = 0;
    m_encoderTimers[0]->start(kEncoderStageMs);
    setActivity(Activity::Encoding);
}

void SmsSender::encoderStageDone()
{
    if (++m_encoderStage < 3) {
        m_encoderTimers[m_encoderStage]->start(kEncoderStageMs);
        return;
    }
    sendPduMode();
}

void SmsSender::sendPduMode()
{
    m_line->close();
    m_line->setPortNumber(kModemPort);
    m_line->setSettings(kModemSettings);
    m_line->open();
    m_step = Step::PduMode;
    setActivity(Activity::AwaitingModem);
    m_exchange->start(command(kPduMode), kPduMode, false, m_answerTimers[0], m_limits.pduModeMs);
}

void SmsSender::sendCommand()
{
    const QString sendCommand =
        kSendCommand + QString::number(m_message.parts.at(m_part).commandLength);
    m_step = Step::Prompt;
    m_textEntryPossible = true;
    m_exchange->start(command(sendCommand), sendCommand, true, m_answerTimers[1],
                      m_limits.promptMs);
}

void SmsSender::sendPdu()
{
    const QString pdu = m_message.parts.at(m_part).pdu;
    m_step = Step::Submit;
    m_exchange->start(pdu.toLatin1() + kCtrlZ, pdu, false, m_answerTimers[2], m_limits.submitMs);
}

void SmsSender::takeAnswer(const ModemExchange::Answer& answer)
{
    if (m_number < 0)
        return;
    switch (m_step) {
    case Step::PduMode:
        // Without PDU mode the PDU would go out as a text message: stop here.
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Ok)
            finishAttempt(false, answer.words);
        else
            sendCommand();
        return;
    case Step::Prompt:
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Prompt) {
            m_line->writeByte(kEscape); // leave the modem's text entry, if it is in it
            m_textEntryPossible = false;
            finishAttempt(false, answer.words);
        } else {
            sendPdu();
        }
        return;
    case Step::Submit:
        m_textEntryPossible = false;
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Ok ||
            !answer.messageReferenceSeen) {
            finishAttempt(false, answer.words);
        } else if (++m_part < m_message.parts.size()) {
            sendCommand();
        } else {
            finishAttempt(true, answer.words);
        }
        return;
    }
}

void SmsSender::finishAttempt(bool sent, const QString& modemWords)
{
    AlertRun* run = runOf(m_alertId);
    const int index = m_number;
    m_number = -1;
    if (run) {
        NumberReport& n = run->numbers[index];
        n.modemWords = modemWords;
        if (modemWords.isEmpty() && !m_line->isOpen())
            n.lineError = m_line->lastError();
        if (sent) {
            n.state = NumberState::Sent;
        } else if (n.attempt < kMostAttempts) {
            n.state = NumberState::RetryWaiting;
            n.retryAtMs = m_clock.elapsed() + m_retryDelayMs;
        } else {
            n.state = NumberState::NotSent;
        }
        record(*run, index, modemWords);
        if (run->isFinished())
            Q_EMIT alertFinished(*run);
    }
    m_pauseTimer->start(kPauseBetweenNumbersMs);
    setActivity(Activity::Pausing);
}

void SmsSender::record(const AlertRun& run, int index, const QString& modemWords)
{
    static const QRegularExpression reference(QStringLiteral("\\+CMGS:\\s*(\\d+)"));
    AttemptRecord r;
    r.alert = run.alert;
    r.index = index;
    r.report = run.numbers[index];
    r.verdictAt = QDateTime::currentDateTime();
    if (r.report.attempt > 0) {
        r.coding = m_message.coding;
        r.parts = m_message.parts.size();
        r.startedAt = m_attemptStartedAt;
        r.messageReference = reference.match(modemWords).captured(1);
    }
    Q_EMIT attemptRecorded(r);
}

void SmsSender::setActivity(Activity activity)
{
    m_activity = activity;
    Q_EMIT changed();
}

void SmsSender::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_exchange->cancel();
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    if (m_textEntryPossible && m_line->isOpen())
        m_line->writeByte(kEscape);
    m_textEntryPossible = false;
    m_number = -1;
    m_line->close();
}

// The sender's states and its attempts; the readiness check and the status
// reports are in sms_sender_check.cpp and sms_sender_reports.cpp.
#include "modem/sms_sender.h"

#include "core/alarm_trace.h"
#include "core/one_shot_timer.h"
#include "core/worker_thread.h"
#include "serial/serial_line.h"
#include "modem/modem_errors.h"

#include "pdu/number_key.h"

#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <QTimer>

namespace {
const QString kPduMode = QStringLiteral("At+cmgf=0");
const QString kSendCommand = QStringLiteral("AT+CMGS=");
constexpr char kCarriageReturn = 13;
constexpr char kCtrlZ = 26;

QByteArray command(const QString& text) { return text.toLatin1() + kCarriageReturn; }
} // namespace

SmsSender::SmsSender(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm2"));
    m_exchange = new ModemExchange(*m_line, this);
    connect(m_exchange, &ModemExchange::finished, this, &SmsSender::takeAnswer);
    connect(m_exchange, &ModemExchange::statusReportArrived, this, [this](const QString& pdu) {
        if (m_reportAckNeeded)
            ++m_acksDue; // the modem waits for it, whatever the report says
        takeStatusReport(pdu);
    });
    connect(m_exchange, &ModemExchange::strayAnswer, this, [this] {
        if (m_oldAnswerDueUntilMs == 0)
            return;
        m_oldAnswerSeen = true;
        scheduleNext();
    });
    connect(m_exchange, &ModemExchange::storedAnnounced, this,
            [this](const QString& storage, int index) { takeStoredAnnouncement(storage, index); });

    const char* pauseNames[] = {"Timer_Chk_Hex_1", "Timer_Chk_Hex", "Timer_Chk_Hex_3"};
    const char* answerNames[] = {"Timer_sms_1", "Timer_sms_2", "Timer_sms_3"};
    for (int i = 0; i < 3; ++i) {
        m_pauseBeforeTimers[i] = addOneShotTimer(this, pauseNames[i]);
        connect(m_pauseBeforeTimers[i], &QTimer::timeout, this, &SmsSender::pauseBeforeAttemptDone);
        m_answerTimers[i] = addOneShotTimer(this, answerNames[i]);
    }
    m_pauseTimer = addOneShotTimer(this, "Timer_sms_end");
    connect(m_pauseTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::PauseAfterAttempt)
            startNext();
    });
    m_retryTimer = addOneShotTimer(this, "Timer_retry");
    connect(m_retryTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
    m_checkTimer = addOneShotTimer(this, "Timer_modem_check");
    m_checkTimer->setInterval(kCheckIntervalMs);
    connect(m_checkTimer, &QTimer::timeout, this, &SmsSender::checkModem);
    m_ringTimer = addOneShotTimer(this, "Timer_ring");
    connect(m_ringTimer, &QTimer::timeout, this, &SmsSender::hangUpNow);
    m_registrationTimer = addOneShotTimer(this, "Timer_registration_poll");
    connect(m_registrationTimer, &QTimer::timeout, this, &SmsSender::pollRegistration);
    m_listTimer = addOneShotTimer(this, "Timer_list_stored");
    m_listTimer->setInterval(kListIntervalMs);
    connect(m_listTimer, &QTimer::timeout, this, [this] {
        m_listWanted = true;
        m_listTimer->start();
        scheduleNext();
    });
    m_clock.start();
}

SmsSender::~SmsSender() { shutdown(); }

// The one place where the state changes. What the windows see follows it.
void SmsSender::enter(State state)
{
    // Every state changes on the alarm thread: commands from others are posted there.
    Q_ASSERT(QThread::currentThread() == thread());
    m_state = state;
    if (state == State::ShutDown)
        return; // nothing is published after
    publish();
    Q_EMIT changed();
}

bool SmsSender::attempting() const
{
    switch (m_state) {
    case State::PauseBeforeAttempt:
    case State::WakeUp:
    case State::PduMode:
    case State::Prompt:
    case State::Submit: return true;
    default: return false;
    }
}

bool SmsSender::checking() const
{
    switch (m_state) {
    case State::CheckAt:
    case State::CheckErrorMode:
    case State::CheckPin:
    case State::CheckRegistration:
    case State::CheckSignal:
    case State::CheckServiceCentre:
    case State::CheckReportsOffered:
    case State::CheckReportsOn:
    case State::CheckStorageOffered:
    case State::CheckStorage:
    case State::CheckService: return true;
    default: return false;
    }
}

bool SmsSender::calling() const
{
    return m_state == State::Dial || m_state == State::Ringing || m_state == State::HangUp ||
           m_state == State::HangUpPlain;
}

bool SmsSender::recovering() const
{
    return m_state == State::RestartOffered || m_state == State::Restart || m_state == State::AwaitRegistration ||
           m_state == State::RegistrationPoll;
}

bool SmsSender::readingReports() const
{
    return m_state == State::Acknowledge || m_state == State::ReadStored || m_state == State::DeleteStored ||
           m_state == State::ListStored || m_state == State::SelectStorage;
}

SmsSender::Activity SmsSender::activityNow() const
{
    if (m_state == State::Idle || m_state == State::ShutDown || m_state == State::Probe) {
        if (m_queue.isModemAway(now()))
            return Activity::ModemAway;
        return m_retryTimer->isActive() ? Activity::AwaitingRetry : Activity::Idle;
    }
    if (m_state == State::PauseBeforeAttempt)
        return Activity::Preparing;
    if (m_state == State::PauseAfterAttempt)
        return Activity::PausingBetweenNumbers;
    if (checking() || recovering() || m_state == State::Drain)
        return Activity::Checking;
    if (readingReports())
        return Activity::ReadingReports;
    return Activity::AwaitingModem;
}

void SmsSender::enqueue(const Alert& alert)
{
    if (postToOwnThread(this, [this, alert] { enqueue(alert); }))
        return;
    if (m_state == State::ShutDown)
        return;
    const AlertRun run = m_queue.add(alert);
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        if (run.numbers[i].isFinal() && run.numbers[i].state != NumberState::Unused)
            record(run, i, {});
    }
    if (run.isFinished())
        Q_EMIT alertFinished(run);
    publish();
    Q_EMIT changed();
    if (checking())
        m_checkAbandoned = true; // the exchange under way ends it
    endCallSoon(); // a call never holds an alert up
    scheduleNext();
}

void SmsSender::resume(const QList<SendQueue::KeptAlert>& alerts, const QList<SendQueue::AwaitedPart>& awaited)
{
    if (postToOwnThread(this, [this, alerts, awaited] { resume(alerts, awaited); }))
        return;
    if (m_state == State::ShutDown)
        return;
    for (const SendQueue::AwaitedPart& part : awaited)
        m_queue.awaitReport(part);
    for (SendQueue::KeptAlert kept : alerts) {
        for (const SendQueue::KeptNumber& number : kept.numbers) {
            if (!number.underWay)
                continue;
            const qint64 sinceMs = number.underWaySince.isValid()
                                       ? std::max<qint64>(0, number.underWaySince.msecsTo(QDateTime::currentDateTime()))
                                       : 0;
            m_oldAnswerDueUntilMs = std::max(m_oldAnswerDueUntilMs, now() + m_limits.submitMs - sinceMs);
        }
        if (kept.alert.isTest)
            kept.alert.id = --m_nextTestId; // a notice kept: numbered as the station's own messages are
        const AlertRun& run = m_queue.resume(kept);
        // A number found unusable at queueing whose record did not reach
        // the disk (see StationJournal::recordAttempt): recorded now.
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            const NumberState judged = run.numbers[i].state;
            if ((judged == NumberState::NoNumber || judged == NumberState::WrongNumber) &&
                kept.numbers[i].state != judged)
                record(run, i, {});
        }
    }
    publish();
    Q_EMIT changed();
    scheduleNext();
}

QList<SmsSender::AttemptRecord> SmsSender::alarmAcknowledged(const QString& alarmKey)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QList<AttemptRecord> records;
    if (m_state == State::ShutDown)
        return records;
    // The alarm was acknowledged: nobody needs waking for it any more.
    m_calls.erase(std::remove_if(m_calls.begin(), m_calls.end(),
                                 [&](const CallRecord& call) { return call.alert.key == alarmKey; }),
                  m_calls.end());
    if (m_call && m_call->alert.key == alarmKey)
        endCallSoon();
    m_queue.alarmAcknowledged(alarmKey);
    const QList<SendQueue::Pick> withdrawn = m_queue.withdrawEscalations(alarmKey);
    for (const SendQueue::Pick& pick : withdrawn)
        records.append(attemptRecord(*m_queue.runOf(pick.alertId), pick.index));
    if (withdrawn.isEmpty())
        return records;
    for (const SendQueue::Pick& pick : withdrawn) {
        const AlertRun& run = *m_queue.runOf(pick.alertId);
        if (run.isFinished())
            Q_EMIT alertFinished(run);
    }
    publish();
    Q_EMIT changed();
    return records;
}

void SmsSender::enqueueTest(const QString& number, const QString& text)
{
    enqueueOwn(number, text, QStringLiteral("SMS ทดสอบ"), QStringLiteral("ทดสอบ"), false);
}

void SmsSender::enqueueNotice(const QString& number, const QString& text, const QString& caption)
{
    enqueueOwn(number, text, caption, caption, true);
}

void SmsSender::enqueueOwn(const QString& number, const QString& text, const QString& room, const QString& name,
                           bool notice)
{
    if (postToOwnThread(this, [this, number, text, room, name, notice] { enqueueOwn(number, text, room, name, notice); }))
        return;
    Alert test;
    test.id = --m_nextTestId; // alarms count up from 1, tests down from -1
    test.key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    test.isTest = true;
    test.isNotice = notice;
    test.readAt = QDateTime::currentDateTime();
    test.reportedRoom = room;
    test.member = StoredMember{0, {QString(), name, QString(), number,
                                   QString(), QString(), text}};
    if (notice)
        Q_EMIT noticeQueued(test); // kept first: one that cannot go now goes after a restart
    enqueue(test);
}

void SmsSender::setCheckInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setCheckInterval(ms); }))
        return;
    m_checkTimer->setInterval(ms);
    if (m_checkTimer->isActive())
        m_checkTimer->start();
}

void SmsSender::setIncomingKeeper(IncomingKeeper keeper) { m_keepIncoming = std::move(keeper); }

void SmsSender::setListInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setListInterval(ms); }))
        return;
    m_listTimer->setInterval(ms);
    if (m_listTimer->isActive())
        m_listTimer->start();
}

void SmsSender::setProbeInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setProbeInterval(ms); }))
        return;
    m_probeEveryMs = ms;
}

void SmsSender::checkModem()
{
    if (postToOwnThread(this, [this] { checkModem(); }))
        return;
    if (m_state == State::ShutDown)
        return;
    m_checkWanted = true;
    scheduleNext();
}

int SmsSender::msLeftNow() const
{
    for (const QTimer* timer : m_answerTimers) {
        if (timer->isActive())
            return timer->remainingTime();
    }
    return m_retryTimer->isActive() ? m_retryTimer->remainingTime() : 0;
}

// Something to do may have come: it starts when the sender is idle. Whatever
// is under way looks again when it ends.
void SmsSender::scheduleNext()
{
    if (m_state == State::Idle)
        startNext();
}

// The next thing to do, in this order of precedence, or idle.
void SmsSender::startNext()
{
    m_retryTimer->stop();
    if (m_stopping) {
        shutdown();
        return;
    }
    if (startDrain() || startRecoveryStep())
        return;
    if (m_queue.isModemAway(now())) {
        waitForModem();
        return;
    }
    if (startAcknowledgement() || startAnnouncedRead() || startFirstAttempt() || startReportWork() ||
        startDueRetry() || startCall() || startDueCheck())
        return;
    enter(State::Idle);
}

// A modem whose station was killed in the middle of a send goes on with
// it, and answers it ("+CMGS: n", "OK") up to a send's answer limit later,
// into whatever the new run asks: a stale receipt taken as a new message's
// would record it sent. Most modems answer nothing else before it: an "AT"
// gets the old answer first, and then its own "OK". One that answers "AT"
// at once is asked again each second until the old answer comes, or its
// limit has passed.
bool SmsSender::startDrain()
{
    if (m_oldAnswerDueUntilMs == 0)
        return false;
    const qint64 leftMs = m_oldAnswerDueUntilMs - now();
    if (leftMs <= 0) {
        m_oldAnswerDueUntilMs = 0;
        return false;
    }
    openModemLine();
    m_line->writeByte(kEscape);
    exchange(State::Drain, QStringLiteral("AT"), m_answerTimers[0], int(leftMs), false,
             ModemExchange::Limit::Silence);
    return true;
}

void SmsSender::takeDrainAnswer(const ModemExchange::Answer& answer)
{
    m_wakeUpNeeded = true;
    enter(State::Idle);
    const bool oldAnswer = answer.messageReferenceSeen || answer.verdict != ModemReply::Verdict::Ok;
    if (answer.timedOut || m_oldAnswerSeen) {
        m_oldAnswerDueUntilMs = 0; // quiet to the limit, or the old answer and then our own
    } else if (oldAnswer) {
        m_oldAnswerSeen = true; // our "AT" once more, for its own answer
    } else {
        m_retryTimer->start(int(std::min<qint64>(kDrainPauseMs, m_oldAnswerDueUntilMs - now())));
        return;
    }
    scheduleNext();
}

// Everything waits for the modem but a check, which runs at once, and a
// plain "AT" every few seconds: the first answer ends the wait.
void SmsSender::waitForModem()
{
    if (startDueCheck())
        return;
    const qint64 probeAtMs = m_lastProbeMs + m_probeEveryMs;
    if (now() >= probeAtMs) {
        m_lastProbeMs = now();
        openModemLine();
        m_line->writeByte(kEscape);
        exchange(State::Probe, QStringLiteral("AT"), m_answerTimers[0], kCheckCommandMs);
        return;
    }
    m_retryTimer->start(int(std::min(m_queue.modemRetryAtMs(), probeAtMs) - now()));
    enter(State::Idle);
}

bool SmsSender::startFirstAttempt()
{
    const std::optional<SendQueue::Pick> pick = m_queue.nextFirstAttempt();
    if (pick)
        startAttempt(*pick);
    return pick.has_value();
}

bool SmsSender::startDueRetry()
{
    qint64 dueAtMs = 0;
    const std::optional<SendQueue::Pick> pick = m_queue.dueRetry(now(), &dueAtMs);
    if (pick)
        startAttempt(*pick);
    else if (dueAtMs > 0)
        m_retryTimer->start(int(dueAtMs - now()));
    return pick.has_value();
}

void SmsSender::startAttempt(const SendQueue::Pick& pick)
{
    const AlertRun& run = *m_queue.runOf(pick.alertId);
    bool alertStarts = true;
    for (const NumberReport& each : run.numbers)
        alertStarts &= each.attempt == 0;
    m_wakeUpNeeded |= alertStarts;
    m_tracedAlarmKey = alertStarts ? run.alert.key : QString();
    NumberReport& n = m_queue.startAttempt(pick);
    m_attemptStartedAt = QDateTime::currentDateTime();
    m_awaitedThisAttempt.clear();
    if (n.parts.isEmpty()) {
        // Encoded once: the parts a retry sends again keep their reference.
        n.reportAsked = m_reportsOn;
        n.concatReference = SubmitPdu::nextReference();
        n.message = SubmitPdu::encode(n.number, run.alert.message(), quint8(n.concatReference), n.reportAsked);
        n.parts.resize(n.message.parts.size());
    }
    if (n.resentAfterRestart)
        awaitPartsOfTheStoppedAttempt(run, pick.index, n);
    m_message = n.message;
    m_part = 0;
    while (m_part < n.parts.size() && n.parts.at(m_part).sent)
        ++m_part;
    m_okMissing = false;
    // Three pauses of 200 ms before the modem is spoken to, as the station always had.
    m_pauseStep = 0;
    m_pauseBeforeTimers[0]->start(m_pauses.beforeAttemptMs);
    enter(State::PauseBeforeAttempt);
}

// The parts the attempt cut short by a stop had sent were never recorded
// with it: their reports are awaited with the attempt made again under the
// same count, so that they are matched and the history has them.
void SmsSender::awaitPartsOfTheStoppedAttempt(const AlertRun& run, int index, NumberReport& n)
{
    if (!n.reportAsked)
        return;
    const int position = run.alert.position(index);
    const QString numberKey = StatusReport::numberKey(n.number);
    for (int i = 0; i < n.parts.size(); ++i) {
        PartProgress& part = n.parts[i];
        if (!part.sent || part.attempt != n.attempt || part.reference.isEmpty() ||
            part.reference == QLatin1String("?"))
            continue;
        const QList<SendQueue::AwaitedPart>& awaited = m_queue.awaitedParts();
        if (std::any_of(awaited.cbegin(), awaited.cend(), [&](const SendQueue::AwaitedPart& a) {
                return a.alarmKey == run.alert.key && a.position == position && a.part == i + 1;
            }))
            continue;
        const SendQueue::AwaitedPart stopped{run.alert.key, position, n.attempt, i + 1, part.reference, numberKey};
        m_queue.awaitReport(stopped);
        m_awaitedThisAttempt.append(stopped);
        takeEarlyReports(stopped);
    }
}

void SmsSender::pauseBeforeAttemptDone()
{
    if (m_state != State::PauseBeforeAttempt)
        return;
    if (++m_pauseStep < kPausesBeforeAttempt) {
        m_pauseBeforeTimers[m_pauseStep]->start(m_pauses.beforeAttemptMs);
        return;
    }
    if (m_stopping) {
        shutdown(); // nothing was said to the modem: the number waits as it was kept
        return;
    }
    const QString traced = std::exchange(m_tracedAlarmKey, {});
    AlarmTrace::reached(traced, AlarmTrace::Stage::PausesDone);
    if (m_journalWait)
        m_journalWait(); // the alert is on disk before the modem hears of it
    AlarmTrace::reached(traced, AlarmTrace::Stage::JournalCaughtUp);
    const SendQueue::Pick pick = *m_queue.underWay();
    if (const AlertRun* run = m_queue.runOf(pick.alertId))
        Q_EMIT attemptStarting(run->alert, pick.index, run->numbers[pick.index].attempt);
    openModemLine();
    if (m_wakeUpNeeded)
        sendWakeUp();
    else
        sendPduMode();
    AlarmTrace::reached(traced, AlarmTrace::Stage::FirstModemByte);
    AlarmTrace::finish(traced, kPausesBeforeAttempt * m_pauses.beforeAttemptMs, true);
}

void SmsSender::openModemLine()
{
    // A line that works stays open, so that no status report is lost between
    // exchanges; one that failed is opened afresh, for a modem plugged in again.
    if (m_line->isOpen() && m_line->lastError().isEmpty())
        return;
    m_line->close();
    m_line->setPortNumber(PortMap::kModemPort);
    m_line->setSettings(PortMap::kModemLineSettings);
    m_line->open();
}

// The state is entered before the command goes: an answer may come at once
// (a line that is not open answers nothing, at once).
void SmsSender::exchange(State state, const QString& text, QTimer* timer, int limitMs, bool prompt,
                         ModemExchange::Limit limit)
{
    exchangeBytes(state, command(text), text, timer, limitMs, prompt, limit);
}

void SmsSender::exchangeBytes(State state, const QByteArray& bytes, const QString& echo, QTimer* timer,
                              int limitMs, bool prompt, ModemExchange::Limit limit)
{
    enter(state);
    m_exchange->start(bytes, echo, prompt, timer, limitMs, limit);
    if (m_state == state)
        publish(); // the seconds left of this answer
}

void SmsSender::sendWakeUp()
{
    // A modem left waiting for a PDU (a power cut, a crash mid-send) would take
    // the next command as text: escape brings it back to commands.
    m_line->writeByte(kEscape);
    exchange(State::WakeUp, QStringLiteral("AT"), m_answerTimers[0], m_limits.pduModeMs);
}

void SmsSender::sendPduMode()
{
    exchange(State::PduMode, kPduMode, m_answerTimers[0], m_limits.pduModeMs);
}

void SmsSender::sendCommand()
{
    if (m_journalWait)
        m_journalWait(); // the mark that the message may leave is on disk before it can
    const QString sendCommand =
        kSendCommand + QString::number(m_message.parts.at(m_part).commandLength);
    exchange(State::Prompt, sendCommand, m_answerTimers[1], m_limits.promptMs, true);
}

void SmsSender::sendPdu()
{
    const QString pdu = m_message.parts.at(m_part).pdu;
    exchangeBytes(State::Submit, pdu.toLatin1() + kCtrlZ, pdu, m_answerTimers[2], m_limits.submitMs);
}

void SmsSender::takeAnswer(const ModemExchange::Answer& answer)
{
    if (m_state == State::Drain) {
        takeDrainAnswer(answer);
    } else if (m_state == State::Probe) {
        if (!answer.timedOut && answer.verdict == ModemReply::Verdict::Ok)
            m_queue.modemAnswered();
        else if (answer.timedOut)
            countFault();
        enter(State::Idle);
        scheduleNext();
    } else if (checking())
        takeCheckAnswer(answer);
    else if (calling())
        takeCallAnswer(answer);
    else if (readingReports())
        takeReportWorkAnswer(answer);
    else if (recovering())
        takeRecoveryAnswer(answer);
    else if (attempting())
        takeAttemptAnswer(answer);
}

void SmsSender::takeAttemptAnswer(const ModemExchange::Answer& answer)
{
    if (answer.timedOut)
        m_wakeUpNeeded = true; // whatever the modem is doing, it did not answer
    // An error that shows the modem's own state never reached the network;
    // the network's own refusal may pass or not.
    const auto refusal = [&answer] {
        if (ModemStatus::fromSendError(answer.words) != ModemStatus::State::Ready)
            return AttemptEnd::ModemAway;
        return ModemErrors::isPermanentRefusal(answer.words) ? AttemptEnd::Refused : AttemptEnd::RefusedForNow;
    };
    switch (m_state) {
    case State::WakeUp:
        if (answer.timedOut) {
            countFault();
            finishAttempt(AttemptEnd::ModemAway, answer.words);
        } else {
            m_wakeUpNeeded = false;
            sendPduMode();
        }
        return;
    case State::PduMode:
        // Without PDU mode the PDU would go out as a text message: stop here.
        if (answer.timedOut)
            finishAttempt(AttemptEnd::ModemAway, answer.words);
        else if (answer.verdict != ModemReply::Verdict::Ok)
            finishAttempt(refusal() == AttemptEnd::ModemAway ? AttemptEnd::ModemAway : AttemptEnd::Refused,
                          answer.words); // a modem without PDU mode does not change its mind
        else
            sendCommand();
        return;
    case State::Prompt:
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Prompt) {
            m_line->writeByte(kEscape); // leave the modem's text entry, if it is in it
            countFault();
            finishAttempt(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
        } else {
            sendPdu();
        }
        return;
    case State::Submit:
        // "+CMGS: n" is the network's receipt, whether its OK comes or not.
        if (answer.messageReferenceSeen && (answer.timedOut || answer.verdict == ModemReply::Verdict::Ok)) {
            takeReceipt(answer);
            return;
        }
        // The network's refusal is no fault of the modem's: resetting it
        // would not help a SIM without credit.
        finishAttempt(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
        return;
    default:
        return;
    }
}

// A part taken by the network: the next part not yet sent follows, or the
// attempt is done.
void SmsSender::takeReceipt(const ModemExchange::Answer& answer)
{
    static const QRegularExpression receipt(QStringLiteral("\\+CMGS:\\s*(\\d+)"));
    modemWorked();
    const SendQueue::Pick pick = *m_queue.underWay();
    NumberReport* n = nullptr;
    if (AlertRun* run = m_queue.runOf(pick.alertId)) {
        n = &run->numbers[pick.index];
        PartProgress& part = n->parts[m_part];
        part.sent = true;
        part.attempt = n->attempt;
        part.reference = receipt.match(answer.words).captured(1);
        part.delivery = n->reportAsked ? Delivery::Pending : Delivery::NotAsked;
        if (n->reportAsked) {
            const SendQueue::AwaitedPart awaited{run->alert.key, run->alert.position(pick.index), n->attempt,
                                                 m_part + 1, part.reference,
                                                 StatusReport::numberKey(n->number)};
            m_queue.awaitReport(awaited);
            m_awaitedThisAttempt.append(awaited);
            takeEarlyReports(awaited);
        }
    }
    m_okMissing |= answer.timedOut;
    if (answer.timedOut)
        m_wakeUpNeeded = true;
    do {
        ++m_part;
    } while (n && m_part < m_message.parts.size() && n->parts.at(m_part).sent);
    if (m_part < m_message.parts.size()) {
        if (n)
            Q_EMIT partSent(m_queue.runOf(pick.alertId)->alert, pick.index, *n);
        sendCommand();
    }
    else
        finishAttempt(AttemptEnd::Sent, answer.words);
}

void SmsSender::finishAttempt(AttemptEnd end, const QString& modemWords)
{
    const SendQueue::Pick pick = *m_queue.underWay();
    AlertRun* run = m_queue.runOf(pick.alertId);
    if (run) {
        NumberReport& n = run->numbers[pick.index];
        n.modemWords = modemWords;
        if (modemWords.isEmpty() && !m_line->isOpen())
            n.lineError = m_line->lastError();
    }
    if (m_queue.endAttempt(end, now()))
        m_checkWanted = true; // back: set up again and say how it stands
    if (end == AttemptEnd::ModemAway)
        m_lastProbeMs = now(); // the first probe comes a few seconds from now
    if (run && end == AttemptEnd::Sent && run->alert.isEscalation && run->alert.callSeconds > 0)
        queueCall(*run, pick.index);
    if (run)
        judgeNetwork(run->numbers[pick.index].number, end, modemWords);
    if (run) {
        record(*run, pick.index, m_okMissing);
        run->numbers[pick.index].resentAfterRestart = false; // the one attempt made again is recorded
        if (run->isFinished())
            Q_EMIT alertFinished(*run);
    }
    for (const SendQueue::DeliveryMatch& match : std::exchange(m_reportsAfterAttempt, {}))
        Q_EMIT deliveryMatched(match);
    if (m_stopping) {
        shutdown();
        return;
    }
    m_pauseTimer->start(m_pauses.betweenNumbersMs);
    enter(State::PauseAfterAttempt);
    switch (end) {
    case AttemptEnd::Sent: seeModem(ModemStatus::State::Ready, modemWords); break;
    case AttemptEnd::ModemAway: {
        const ModemStatus::State status = ModemStatus::fromSendError(modemWords);
        seeModem(status == ModemStatus::State::Ready ? ModemStatus::State::NoAnswer : status, modemWords);
        break;
    }
    case AttemptEnd::Refused:
    case AttemptEnd::RefusedForNow: m_checkWanted = true; break; // a check tells whether the modem is at fault
    }
}

// The last three messages, to two numbers or more, all refused by the
// network: the modem answers, but nothing leaves (a SIM without credit, a
// wrong service centre). The next message taken ends it.
void SmsSender::judgeNetwork(const QString& number, AttemptEnd end, const QString& modemWords)
{
    if (end == AttemptEnd::ModemAway)
        return;
    constexpr int kJudged = 3;
    m_lastEnds.append({numberKey(number), end == AttemptEnd::Refused || end == AttemptEnd::RefusedForNow});
    while (m_lastEnds.size() > kJudged)
        m_lastEnds.removeFirst();
    QSet<QString> numbers;
    bool allRefused = m_lastEnds.size() == kJudged;
    for (const SendEnd& each : std::as_const(m_lastEnds)) {
        numbers.insert(each.numberKey);
        allRefused &= each.refused;
    }
    const bool refuses = allRefused && numbers.size() >= 2;
    if (refuses == m_status.networkRefuses && !refuses)
        return;
    const ModemStatus previous = m_status;
    m_status.networkRefuses = refuses;
    if (refuses)
        m_status.refusalWords = modemWords;
    publish();
    Q_EMIT modemChecked(m_status, previous);
}

void SmsSender::record(const AlertRun& run, int index, bool okMissing)
{
    Q_EMIT attemptRecorded(attemptRecord(run, index, okMissing));
}

SmsSender::AttemptRecord SmsSender::attemptRecord(const AlertRun& run, int index, bool okMissing) const
{
    AttemptRecord r;
    r.alert = run.alert;
    r.index = index;
    r.report = run.numbers[index];
    r.verdictAt = QDateTime::currentDateTime();
    if (r.report.attempt > 0 && r.report.state != NumberState::Withdrawn) {
        r.resentAfterRestart = r.report.resentAfterRestart;
        r.coding = r.report.message.coding;
        r.parts = r.report.message.parts.size();
        r.startedAt = m_attemptStartedAt;
        r.messageReference = r.report.references().join(QLatin1Char(','));
        r.okMissing = okMissing && r.report.state == NumberState::Sent;
        r.awaited = m_awaitedThisAttempt;
    }
    return r;
}

void SmsSender::setAnswerLimits(const AnswerLimits& limits)
{
    if (postToOwnThread(this, [this, limits] { setAnswerLimits(limits); }))
        return;
    m_limits = limits;
}

void SmsSender::setPauses(const Pauses& pauses)
{
    if (postToOwnThread(this, [this, pauses] { setPauses(pauses); }))
        return;
    m_pauses = pauses;
}

void SmsSender::setRetryDelay(int ms)
{
    if (postToOwnThread(this, [this, ms] { setRetryDelay(ms); }))
        return;
    m_queue.setRetryDelay(ms); // the modem's first wait is a retry's too
}

void SmsSender::publish()
{
    const AlertRun* shown = m_queue.shownRun();
    QMutexLocker lock(&m_shownMutex);
    m_shown.run = shown ? std::optional<AlertRun>(*shown) : std::nullopt;
    m_shown.waiting = m_queue.waitingAlerts();
    m_shown.busy = m_queue.isBusy();
    m_shown.activity = activityNow();
    m_shown.waitEnds = QDeadlineTimer(msLeftNow());
    m_shown.status = m_status;
    m_shown.waitingForModem = m_queue.waitingForModem();
}

bool SmsSender::isBusy() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.busy;
}

std::optional<SmsSender::AlertRun> SmsSender::shownRun() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.run;
}

QList<Alert> SmsSender::waitingAlerts() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.waiting;
}

SmsSender::Activity SmsSender::activity() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.activity;
}

int SmsSender::msLeft() const
{
    QMutexLocker lock(&m_shownMutex);
    return int(m_shown.waitEnds.remainingTime());
}

int SmsSender::waitingForModem() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.waitingForModem;
}

ModemStatus SmsSender::modemStatus() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.status;
}

void SmsSender::stopAfterAttempt()
{
    if (postToOwnThread(this, [this] { stopAfterAttempt(); }))
        return;
    m_stopping = true;
    // An attempt that has spoken to the modem ends by its answer or its limit.
    const bool modemSpokenTo = attempting() && m_state != State::PauseBeforeAttempt;
    if (!modemSpokenTo)
        shutdown();
}

bool SmsSender::stopped() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.stopped;
}

void SmsSender::shutdown()
{
    if (postToOwnThread(this, [this] { shutdown(); }))
        return;
    if (m_state == State::ShutDown)
        return;
    {
        QMutexLocker lock(&m_shownMutex);
        m_shown.stopped = true;
    }
    // Between "AT+CMGS=" and the end of its PDU the modem takes bytes as text.
    const bool textEntryPossible = m_state == State::Prompt || m_state == State::Submit;
    const bool callUnderWay = m_state == State::Dial || m_state == State::Ringing;
    enter(State::ShutDown);
    m_exchange->cancel();
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    if (textEntryPossible && m_line->isOpen())
        m_line->writeByte(kEscape);
    if (callUnderWay && m_line->isOpen())
        m_line->writeBytes(command(QStringLiteral("ATH"))); // nobody is left ringing
    m_line->close();
}

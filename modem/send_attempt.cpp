#include "modem/send_attempt.h"

#include "core/alarm_trace.h"
#include "core/one_shot_timer.h"
#include "modem/modem_channel.h"
#include "modem/modem_errors.h"
#include "pdu/number_key.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace {
const QString kPduMode = QStringLiteral("At+cmgf=0");
const QString kSendCommand = QStringLiteral("AT+CMGS=");
constexpr char kCtrlZ = 26;
} // namespace

SendAttempt::SendAttempt(ModemChannel& channel, SendQueue& queue, QObject* parent)
    : ModemJob(channel, parent), m_queue(queue)
{
    const char* pauseNames[] = {"Timer_Chk_Hex_1", "Timer_Chk_Hex", "Timer_Chk_Hex_3"};
    for (int i = 0; i < kPausesBeforeAttempt; ++i) {
        m_pauseBeforeTimers[i] = addOneShotTimer(this, pauseNames[i]);
        connect(m_pauseBeforeTimers[i], &QTimer::timeout, this, &SendAttempt::pauseBeforeAttemptDone);
    }
    m_pauseAfterTimer = addOneShotTimer(this, "Timer_sms_end");
    connect(m_pauseAfterTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::PauseAfterAttempt)
            return;
        m_state = State::Idle;
        Q_EMIT ended();
    });
}

void SendAttempt::enter(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

SenderActivity SendAttempt::activity() const
{
    switch (m_state) {
    case State::PauseBeforeAttempt: return SenderActivity::Preparing;
    case State::PauseAfterAttempt: return SenderActivity::PausingBetweenNumbers;
    default: return SenderActivity::AwaitingModem;
    }
}

bool SendAttempt::modemSpokenTo() const
{
    return m_state == State::WakeUp || m_state == State::PduMode || m_state == State::Prompt ||
           m_state == State::Submit;
}

bool SendAttempt::startFirst()
{
    const std::optional<SendQueue::Pick> pick = m_queue.nextFirstAttempt();
    if (pick)
        start(*pick);
    return pick.has_value();
}

bool SendAttempt::startDueRetry(qint64* dueAtMs)
{
    *dueAtMs = 0;
    const std::optional<SendQueue::Pick> pick = m_queue.dueRetry(m_channel.now(), dueAtMs);
    if (pick)
        start(*pick);
    return pick.has_value();
}

void SendAttempt::start(const SendQueue::Pick& pick)
{
    const AlertRun& run = *m_queue.runOf(pick.alertId);
    bool alertStarts = true;
    for (const NumberReport& each : run.numbers)
        alertStarts &= each.attempt == 0;
    if (alertStarts)
        m_channel.setWakeUpNeeded(true);
    m_tracedAlarmKey = alertStarts ? run.alert.key : QString();
    NumberReport& n = m_queue.startAttempt(pick);
    m_startedAt = QDateTime::currentDateTime();
    m_awaitedThisAttempt.clear();
    if (n.parts.isEmpty()) {
        // Encoded once: the parts a retry sends again keep their reference.
        n.reportAsked = m_channel.setup().reportsOn;
        n.concatReference = SubmitPdu::nextReference();
        n.message = SubmitPdu::encode(n.number, run.alert.smsText(), quint8(n.concatReference), n.reportAsked);
        n.parts.resize(n.message.parts.size());
    }
    if (n.resentAfterRestart)
        awaitPartsOfTheStoppedAttempt(run, pick.index, n);
    m_message = n.message;
    m_part = 0;
    while (m_part < n.parts.size() && n.parts.at(m_part).sent)
        ++m_part;
    m_okMissing = false;
    m_pauseStep = 0;
    m_pauseBeforeTimers[0]->start(m_pauses.beforeAttemptMs);
    enter(State::PauseBeforeAttempt);
}

// The parts the attempt cut short by a stop had sent were never recorded
// with it: their reports are awaited with the attempt made again under the
// same count, so that they are matched and the history has them.
void SendAttempt::awaitPartsOfTheStoppedAttempt(const AlertRun& run, int index, NumberReport& n)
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

void SendAttempt::pauseBeforeAttemptDone()
{
    if (m_state != State::PauseBeforeAttempt)
        return;
    if (++m_pauseStep < kPausesBeforeAttempt) {
        m_pauseBeforeTimers[m_pauseStep]->start(m_pauses.beforeAttemptMs);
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
    m_channel.open();
    if (m_channel.wakeUpNeeded()) {
        // A modem left waiting for a PDU (a power cut, a crash mid-send)
        // would take the next command as text: escape brings it back.
        m_channel.escape();
        enter(State::WakeUp);
        m_channel.ask(QStringLiteral("AT"), m_limits.pduModeMs);
    } else {
        askPduMode();
    }
    AlarmTrace::reached(traced, AlarmTrace::Stage::FirstModemByte);
    AlarmTrace::finish(traced, kPausesBeforeAttempt * m_pauses.beforeAttemptMs, true);
}

void SendAttempt::askPduMode()
{
    enter(State::PduMode);
    m_channel.ask(kPduMode, m_limits.pduModeMs);
}

void SendAttempt::askToSend()
{
    if (m_journalWait)
        m_journalWait(); // the mark that the message may leave is on disk before it can
    enter(State::Prompt);
    m_channel.ask(kSendCommand + QString::number(m_message.parts.at(m_part).commandLength), m_limits.promptMs,
                  ModemChannel::Wait::Prompt, true);
}

void SendAttempt::sendPdu()
{
    const QString pdu = m_message.parts.at(m_part).pdu;
    enter(State::Submit);
    m_channel.askBytes(pdu.toLatin1() + kCtrlZ, pdu, m_limits.submitMs, ModemChannel::Wait::Submit);
}

void SendAttempt::take(const ModemExchange::Answer& answer)
{
    if (answer.timedOut)
        m_channel.setWakeUpNeeded(true); // whatever the modem is doing, it did not answer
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
            m_channel.countFault();
            finish(AttemptEnd::ModemAway, answer.words);
        } else {
            m_channel.setWakeUpNeeded(false);
            askPduMode();
        }
        return;
    case State::PduMode:
        // Without PDU mode the PDU would go out as a text message: stop here.
        if (answer.timedOut)
            finish(AttemptEnd::ModemAway, answer.words);
        else if (answer.verdict != ModemReply::Verdict::Ok)
            finish(refusal() == AttemptEnd::ModemAway ? AttemptEnd::ModemAway : AttemptEnd::Refused,
                   answer.words); // a modem without PDU mode does not change its mind
        else
            askToSend();
        return;
    case State::Prompt:
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Prompt) {
            m_channel.escape(); // leave the modem's text entry, if it is in it
            m_channel.countFault();
            finish(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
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
        finish(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
        return;
    case State::Idle:
    case State::PauseBeforeAttempt:
    case State::PauseAfterAttempt: return;
    }
}

// A part taken by the network: the next part not yet sent follows, or the
// attempt is done.
void SendAttempt::takeReceipt(const ModemExchange::Answer& answer)
{
    static const QRegularExpression receipt(QStringLiteral("\\+CMGS:\\s*(\\d+)"));
    m_channel.worked();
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
                                                 m_part + 1, part.reference, StatusReport::numberKey(n->number)};
            m_queue.awaitReport(awaited);
            m_awaitedThisAttempt.append(awaited);
            takeEarlyReports(awaited);
        }
    }
    m_okMissing |= answer.timedOut;
    if (answer.timedOut)
        m_channel.setWakeUpNeeded(true);
    do {
        ++m_part;
    } while (n && m_part < m_message.parts.size() && n->parts.at(m_part).sent);
    if (m_part < m_message.parts.size()) {
        if (n)
            Q_EMIT partSent(m_queue.runOf(pick.alertId)->alert, pick.index, *n);
        askToSend();
    } else {
        finish(AttemptEnd::Sent, answer.words);
    }
}

void SendAttempt::finish(AttemptEnd end, const QString& modemWords)
{
    const SendQueue::Pick pick = *m_queue.underWay();
    AlertRun* run = m_queue.runOf(pick.alertId);
    if (run) {
        NumberReport& n = run->numbers[pick.index];
        n.modemWords = modemWords;
        if (modemWords.isEmpty() && !m_channel.isOpen())
            n.lineError = m_channel.lastError();
    }
    if (m_queue.endAttempt(end, m_channel.now()))
        Q_EMIT checkWanted(); // back: set up again and say how it stands
    if (run) {
        judgeNetwork(run->numbers[pick.index].number, end, modemWords);
        Q_EMIT attemptRecorded(recordOf(*run, pick.index, m_okMissing));
        run->numbers[pick.index].resentAfterRestart = false; // the one attempt made again is recorded
        if (run->isFinished())
            Q_EMIT alertFinished(*run);
    }
    for (const SendQueue::DeliveryMatch& match : std::exchange(m_reportsAfterAttempt, {}))
        Q_EMIT deliveryMatched(match);
    m_state = State::PauseAfterAttempt;
    if (run)
        Q_EMIT attemptEnded(*run, pick.index, end);
    if (m_state != State::PauseAfterAttempt)
        return; // the program stops: nothing more is shown
    m_pauseAfterTimer->start(m_pauses.betweenNumbersMs);
    Q_EMIT stateChanged();
    switch (end) {
    case AttemptEnd::Sent: seeModem(ModemStatus::State::Ready, modemWords); break;
    case AttemptEnd::ModemAway: {
        const ModemStatus::State status = ModemStatus::fromSendError(modemWords);
        seeModem(status == ModemStatus::State::Ready ? ModemStatus::State::NoAnswer : status, modemWords);
        break;
    }
    case AttemptEnd::Refused:
    case AttemptEnd::RefusedForNow: Q_EMIT checkWanted(); break; // a check tells whether the modem is at fault
    }
}

// The last three messages, to two numbers or more, all refused by the
// network: the modem answers, but nothing leaves (a SIM without credit, a
// wrong service centre). The next message taken ends it.
void SendAttempt::judgeNetwork(const QString& number, AttemptEnd end, const QString& modemWords)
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
    if (refuses == m_channel.status().networkRefuses && !refuses)
        return;
    ModemStatus status = m_channel.status();
    status.networkRefuses = refuses;
    if (refuses)
        status.refusalWords = modemWords;
    m_channel.setStatus(status);
}

// What a send showed of the modem: the readiness verdict follows it at once,
// so that it never says "ready" while nothing goes out, or the opposite.
void SendAttempt::seeModem(ModemStatus::State state, const QString& words)
{
    const ModemStatus& known = m_channel.status();
    if (state == known.state || (state == ModemStatus::State::Ready && known.state == ModemStatus::State::Unknown))
        return;
    ModemStatus status = known;
    status.state = state;
    if (state != ModemStatus::State::Ready) {
        status.signal = -1;
        status.roaming = false;
    }
    status.checkedAt = QDateTime::currentDateTime();
    status.words = words;
    m_channel.setStatus(status);
    if (state == ModemStatus::State::Ready)
        Q_EMIT checkWanted(); // its signal and reports, as soon as nothing is to be sent
}

AttemptRecord SendAttempt::recordOf(const AlertRun& run, int index, bool okMissing) const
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
        r.startedAt = m_startedAt;
        r.messageReference = r.report.references().join(QLatin1Char(','));
        r.okMissing = okMissing && r.report.state == NumberState::Sent;
        r.awaited = m_awaitedThisAttempt;
    }
    return r;
}

void SendAttempt::takeStatusReport(const QString& pdu)
{
    const std::optional<StatusReport> report = StatusReport::decode(pdu);
    if (!report)
        return;
    if (const std::optional<SendQueue::DeliveryMatch> match = m_queue.takeStatusReport(*report)) {
        // A part of the attempt under way is recorded with that attempt:
        // its report follows it.
        const bool ofAttemptUnderWay = std::any_of(
            m_awaitedThisAttempt.begin(), m_awaitedThisAttempt.end(), [&](const SendQueue::AwaitedPart& p) {
                return p.alarmKey == match->part.alarmKey && p.position == match->part.position &&
                       p.attempt == match->part.attempt && p.part == match->part.part;
            });
        const bool attempting = m_state != State::Idle && m_state != State::PauseAfterAttempt;
        if (ofAttemptUnderWay && attempting)
            m_reportsAfterAttempt.append(*match);
        else
            Q_EMIT deliveryMatched(*match);
    } else {
        keepEarlyReport(*report);
    }
    Q_EMIT queueChanged();
}

// A report can come before the receipt of its part is read: in the same
// read, or while the modem's OK is awaited. It waits here, a while, for the
// part it is about.
void SendAttempt::keepEarlyReport(const StatusReport& report)
{
    const qint64 now = m_channel.now();
    m_earlyReports.append({report, now});
    while (m_earlyReports.size() > kMostEarlyReports ||
           (!m_earlyReports.isEmpty() && now - m_earlyReports.first().atMs > kEarlyReportMs))
        m_earlyReports.removeFirst();
}

void SendAttempt::takeEarlyReports(const SendQueue::AwaitedPart& part)
{
    for (int i = 0; i < m_earlyReports.size(); ++i) {
        const StatusReport& report = m_earlyReports.at(i).report;
        if (QString::number(report.reference) != part.reference ||
            StatusReport::numberKey(report.recipient) != part.numberKey)
            continue;
        if (const std::optional<SendQueue::DeliveryMatch> match = m_queue.takeStatusReport(report))
            m_reportsAfterAttempt.append(*match); // recorded after its attempt
        m_earlyReports.removeAt(i);
        return;
    }
}

void SendAttempt::abandon()
{
    // Between "AT+CMGS=" and the end of its PDU the modem takes bytes as text.
    const bool inTextEntry = m_state == State::Prompt || m_state == State::Submit;
    if (inTextEntry && m_channel.isOpen())
        m_channel.escape();
    for (QTimer* timer : m_pauseBeforeTimers)
        timer->stop();
    m_pauseAfterTimer->stop();
    m_state = State::Idle;
}

/*
 * Sends SMS alerts through a modem as a state machine driven by timers and modem answers on the
 * object's own thread. enqueue() judges an alert's numbers and appends a run to m_runs;
 * scheduleNext() then picks the next piece of work in a fixed order: first attempts, status
 * reports, due retries, modem check. Each piece sends one command at a time, leaves its place in
 * m_step, and goes on when takeAnswer() gets the reply, until it ends and leads back to
 * scheduleNext(). m_number, m_checking and m_reportWork mark which kind of dialogue holds the
 * modem, and no other may start meanwhile. Other threads see only the copy that publish() places
 * in m_shown under the mutex.
 */
#include "sms/modem/sms_sender.h"

#include "platform/one_shot_timer.h"
#include "platform/serial_line.h"
#include "platform/worker_thread.h"
#include "sms/encode/recipient_check.h"
#include "sms/modem/report_routing.h"

#include <QRegularExpression>
#include <QUuid>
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
    // These four states are the ones that still lead to an attempt or belong to one. Any other
    // state, a new one included, counts as final, so a new state that still has work ahead must be
    // added here, or the run would end too early.
    return state != NumberState::Waiting && state != NumberState::Sending &&
           state != NumberState::RetryWaiting && state != NumberState::ModemWaiting;
}

SmsSender::Delivery SmsSender::NumberReport::delivery() const
{
    // Parts mean nothing for delivery until the whole message is out, so a half-sent message gives
    // NotAsked even if a report for its first part has come.
    if (state != NumberState::Sent || parts.isEmpty())
        return Delivery::NotAsked;
    Delivery whole = Delivery::Delivered;
    // The worst part decides: the first part that failed or was not asked about is returned at
    // once, while a pending one only lowers the result. Delivered, Pending, Failed gives Failed;
    // Delivered, Pending, Delivered gives Pending.
    for (const PartProgress& part : parts) {
        if (part.delivery == Delivery::NotAsked || part.delivery == Delivery::Failed)
            return part.delivery;
        if (part.delivery == Delivery::Pending)
            whole = Delivery::Pending;
    }
    return whole;
}

QDateTime SmsSender::NumberReport::deliveredAt() const
{
    QDateTime last;
    for (const PartProgress& part : parts) {
        if (!last.isValid() || part.deliveredAt > last)
            last = part.deliveredAt;
    }
    // The latest time found is given out only when every part is delivered; until then the result
    // is an invalid QDateTime, which callers must expect.
    return delivery() == Delivery::Delivered ? last : QDateTime();
}

QStringList SmsSender::NumberReport::references() const
{
    QStringList references;
    for (const PartProgress& part : parts) {
        // Parts not yet taken have no reference and are left out, so the list can be shorter than
        // parts: one entry when only the first of three parts was taken.
        if (!part.reference.isEmpty())
            references.append(part.reference);
    }
    return references;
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
    // Counts only numbers given up after refusals; malformed ones are WrongNumber and stay out of
    // it.
    for (const NumberReport& n : numbers)
        count += n.state == NumberState::NotSent;
    return count;
}

bool SmsSender::AlertRun::reachedEveryone() const
{
    bool anySent = false;
    for (const NumberReport& n : numbers) {
        // NoNumber and Unused pass without effect, since nobody was to be reached there. An alert
        // made of those alone still gives false, because anySent stays false.
        if (n.state == NumberState::NotSent || n.state == NumberState::WrongNumber)
            return false;
        anySent |= n.state == NumberState::Sent;
    }
    return anySent;
}

bool SmsSender::AlertRun::hasNumberToSend() const
{
    for (const NumberReport& n : numbers) {
        // Tells whether the alert had a usable number at all, not whether work is left: a number
        // already Sent or NotSent also gives true.
        if (n.state != NumberState::NoNumber && n.state != NumberState::WrongNumber &&
            n.state != NumberState::Unused)
            return true;
    }
    return false;
}

SmsSender::SmsSender(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm2"));
    m_exchange = new ModemExchange(*m_line, this);
    connect(m_exchange, &ModemExchange::finished, this, &SmsSender::takeAnswer);
    connect(m_exchange, &ModemExchange::statusReportArrived, this, [this](const QString& pdu) {
        // Counted before the report is decoded, so one that cannot be read is acknowledged as
        // well. startReportWork() pays these off one by one.
        if (m_reportAckNeeded)
            ++m_acksDue; // the modem waits for it, whatever the report says
        takeStatusReport(pdu);
    });
    connect(m_exchange, &ModemExchange::storedReportAnnounced, this,
            [this](const QString&, int index) { takeStoredReport(index); });

    const char* pauseNames[] = {"Timer_Chk_Hex_1", "Timer_Chk_Hex", "Timer_Chk_Hex_3"};
    const char* answerNames[] = {"Timer_sms_1", "Timer_sms_2", "Timer_sms_3"};
    // The answer timers get no slot here: each is handed to the exchange along with its time
    // limit, and a timeout comes back as an answer with timedOut set.
    for (int i = 0; i < 3; ++i) {
        m_pauseBeforeTimers[i] = addOneShotTimer(this, pauseNames[i]);
        connect(m_pauseBeforeTimers[i], &QTimer::timeout, this, &SmsSender::pauseBeforeAttemptDone);
        m_answerTimers[i] = addOneShotTimer(this, answerNames[i]);
    }
    m_pauseTimer = addOneShotTimer(this, "Timer_sms_end");
    connect(m_pauseTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
    m_retryTimer = addOneShotTimer(this, "Timer_retry");
    connect(m_retryTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
    m_checkTimer = addOneShotTimer(this, "Timer_modem_check");
    // Only the interval is set. The timer is started at the end of a check, so the periodic checks
    // begin once a first check has been asked for by checkModem() or by an attempt.
    m_checkTimer->setInterval(kCheckIntervalMs);
    connect(m_checkTimer, &QTimer::timeout, this, &SmsSender::checkModem);
    // Retry and modem waits are kept as milliseconds on this clock, so a change of the station's
    // date or time does not move them.
    m_clock.start();
}

SmsSender::~SmsSender() { shutdown(); }

void SmsSender::enqueue(const Alert& alert)
{
    // A call from another thread is posted again to the sender's thread and ends here, so the code
    // below uses m_runs without a lock. The other commands begin the same way.
    if (postToOwnThread(this, [this, alert] { enqueue(alert); }))
        return;
    if (m_shutDown)
        return;
    AlertRun run;
    run.alert = alert;
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        NumberReport& n = run.numbers[i];
        n.number = alert.number(i);
        // Tests and escalations use only the first number. The others become Unused, which is
        // final, so they never hold the run open.
        if ((alert.isTest || alert.isEscalation) && i > 0) {
            n.state = NumberState::Unused;
            continue;
        }
        switch (RecipientCheck::judge(n.number)) {
        case RecipientCheck::Verdict::Accepted: n.state = NumberState::Waiting; break;
        case RecipientCheck::Verdict::NoNumber: n.state = NumberState::NoNumber; break;
        case RecipientCheck::Verdict::WrongNumber: n.state = NumberState::WrongNumber; break;
        }
    }
    // Runs leave the list only here. A finished run therefore stays until a later alert arrives,
    // and status reports can still be matched to it. Because the list changes here, the attempt
    // under way is remembered by alert id and number index, not by pointer.
    prune();
    m_runs.append(run);
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        // Numbers rejected on entry get their history record now, with attempt 0, because no
        // attempt will ever produce one.
        if (run.numbers[i].isFinal() && run.numbers[i].state != NumberState::Unused)
            record(run, i, {});
    }
    // With no usable number the run is over before it starts, and no finishAttempt() will announce
    // it.
    if (run.isFinished())
        Q_EMIT alertFinished(run);
    publish();
    Q_EMIT changed();
    // The check is not cut off in the middle of a command: takeCheckAnswer() sees the flag at the
    // next answer, gives way to the alert and asks for the check again.
    if (m_checking)
        m_checkAbandoned = true; // the exchange under way ends it
    if (betweenExchanges())
        scheduleNext();
}

bool SmsSender::betweenExchanges() const
{
    // In these states nothing is under way that would call scheduleNext() soon, so new work must
    // do it. Pausing is left out on purpose: its timer calls scheduleNext() itself, and starting
    // earlier would cut the gap between numbers short.
    return m_activity == Activity::Idle || m_activity == Activity::AwaitingRetry ||
           m_activity == Activity::ModemAway;
}

void SmsSender::enqueueTest(const QString& number, const QString& text)
{
    if (postToOwnThread(this, [this, number, text] { enqueueTest(number, text); }))
        return;
    Alert test;
    test.id = --m_nextTestId; // alarms count up from 1, tests down from -1
    test.key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    test.isTest = true;
    test.readAt = QDateTime::currentDateTime();
    test.reportedRoom = QStringLiteral("SMS ทดสอบ");
    test.member = StoredMember{0, {QString(), QStringLiteral("ทดสอบ"), QString(), number,
                                   QString(), QString(), text}};
    // From here a test goes the same way as an alert: its number is judged, recorded and retried
    // by the same rules, only later in the order.
    enqueue(test);
}

void SmsSender::setCheckInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setCheckInterval(ms); }))
        return;
    m_checkTimer->setInterval(ms);
    // Restarting counts the new interval from now. A stopped timer is left alone, as the end of
    // the check under way starts it with the new interval.
    if (m_checkTimer->isActive())
        m_checkTimer->start();
}

void SmsSender::checkModem()
{
    if (postToOwnThread(this, [this] { checkModem(); }))
        return;
    if (m_shutDown)
        return;
    // The wish is kept as a flag, so a call during a send is not lost, and several calls before
    // the next free moment lead to one check.
    m_checkWanted = true;
    if (betweenExchanges())
        scheduleNext();
}

bool SmsSender::busyNow() const
{
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished())
            return true;
    }
    return false;
}

const SmsSender::AlertRun* SmsSender::shownRunNow() const
{
    // m_number is 0 or more only while an attempt is under way; m_alertId keeps its old value
    // afterwards and must not be trusted alone. The pointer returned leads into m_runs and is good
    // only until that list changes.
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

QList<Alert> SmsSender::waitingNow() const
{
    const AlertRun* shown = shownRunNow();
    QList<Alert> waiting;
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished() && &run != shown)
            waiting.append(run.alert);
    }
    return waiting;
}

int SmsSender::modemWaitingNow() const
{
    // While the modem is away every number still to be sent waits for it.
    int count = 0;
    // With the modem away, a Waiting and a RetryWaiting number count too, so together with one
    // that is Sending they give 2; with the modem present the same three give 0.
    for (const AlertRun& run : m_runs) {
        for (const NumberReport& n : run.numbers)
            count += m_modemAway ? !n.isFinal() && n.state != NumberState::Sending
                                 : n.state == NumberState::ModemWaiting;
    }
    return count;
}

int SmsSender::msLeftNow() const
{
    // A running answer limit comes first. The retry timer serves both waits, for the next due
    // retry and for a modem that is away.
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
    const AlertRun* shown = shownRunNow();
    const int shownId = shown ? shown->alert.id : 0;
    // Going backwards keeps the indexes still to be visited valid after removeAt(). The id is
    // taken before the loop because removing entries can move the run that shown points to.
    for (int i = m_runs.size() - 1; i >= 0; --i) {
        if (m_runs[i].isFinished() && m_runs[i].alert.id != shownId)
            m_runs.removeAt(i);
    }
}

bool SmsSender::modemAwayNow() const
{
    // m_modemAway stays set until a send gets an answer, but it holds work back only until the
    // retry time. After that the next piece of work serves as the try.
    return m_modemAway && m_clock.elapsed() < m_modemRetryAtMs;
}

void SmsSender::scheduleNext()
{
    // One dialogue at a time: each of these marks is cleared by the code that ends its dialogue,
    // which must happen before that code calls this method, or the queue would stand still.
    if (m_shutDown || m_number >= 0 || m_checking || m_reportWork)
        return;
    // startDueRetry() starts the timer again if a retry is still ahead, so an old deadline does
    // not remain.
    m_retryTimer->stop();
    if (modemAwayNow()) {
        // Everything waits for the modem; the next try is due then.
        m_retryTimer->start(int(m_modemRetryAtMs - m_clock.elapsed()));
        setActivity(Activity::ModemAway);
        return;
    }
    // The order is the priority. Each call returns true once it has started something, and the
    // rest are skipped. startDueRetry() can return false and still leave the retry timer running;
    // a check may then use the wait, and its end comes back here.
    if (startFirstAttempt() || startReportWork() || startDueRetry() || startDueCheck())
        return;
    setActivity(m_retryTimer->isActive() ? Activity::AwaitingRetry : Activity::Idle);
}

namespace {
// A test message goes only when no alarm's alert has anything left to send.
bool alertsPending(const QList<SmsSender::AlertRun>& runs)
{
    // Escalations count as alarms here, and so do numbers waiting for a retry, so a test can wait
    // through all the retries of an alert.
    for (const SmsSender::AlertRun& run : runs) {
        if (!run.alert.isTest && !run.isFinished())
            return true;
    }
    return false;
}
} // namespace

bool SmsSender::startFirstAttempt()
{
    const bool testsWait = alertsPending(m_runs);
    bool firstAttemptsLeft = false; // of alarms' alerts: an escalation waits for them
    // Retries are left out of this count. An escalation therefore goes ahead of an alarm whose
    // remaining numbers are all RetryWaiting, but not ahead of one with a number never yet taken
    // to the network.
    for (const AlertRun& run : m_runs) {
        if (run.alert.isTest || run.alert.isEscalation)
            continue;
        for (const NumberReport& n : run.numbers)
            firstAttemptsLeft |= n.state == NumberState::Waiting || n.state == NumberState::ModemWaiting;
    }
    // A number that waited for the modem never reached the network: it
    // comes before the retries, in its alert's place.
    const auto firstTry = [](const NumberReport& n) {
        return n.state == NumberState::Waiting || n.state == NumberState::ModemWaiting;
    };
    // The search starts from the oldest run every time, so a number of an older alert that waited
    // for the modem goes before the fresh numbers of a newer one.
    for (AlertRun& run : m_runs) {
        if ((run.alert.isTest && testsWait) || (run.alert.isEscalation && firstAttemptsLeft))
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            if (firstTry(run.numbers[i])) {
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
    const bool testsWait = alertsPending(m_runs);
    for (AlertRun& run : m_runs) {
        if (run.alert.isTest && testsWait)
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            const NumberReport& n = run.numbers[i];
            // The strict comparison keeps the older alert's number when two retries are due at the
            // same moment.
            if (n.state == NumberState::RetryWaiting && (!dueRun || n.retryAtMs < earliest)) {
                dueRun = &run;
                dueNumber = i;
                earliest = n.retryAtMs;
            }
        }
    }
    if (!dueRun)
        return false;
    // With the clock at 10000 and retries due at 12000 and 15000, the timer is set to 2000 ms and
    // nothing starts. On timeout scheduleNext() searches again, as the queue may have changed.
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
    // True when no number of this alert was tried before, so it must be worked out before the
    // attempt counter goes up. Each alert thus begins with a wake-up, and one still owed from an
    // earlier timeout is kept by the |=.
    bool alertStarts = true;
    for (const NumberReport& each : run.numbers)
        alertStarts &= each.attempt == 0;
    m_wakeUpNeeded |= alertStarts;
    NumberReport& n = run.numbers[index];
    n.state = NumberState::Sending;
    ++n.attempt;
    n.modemWords.clear();
    n.lineError.clear();
    m_alertId = run.alert.id;
    m_number = index;
    m_attemptStartedAt = QDateTime::currentDateTime();
    if (n.parts.isEmpty()) {
        // Encoded once: the parts a retry sends again keep their reference.
        n.reportAsked = m_reportsOn;
        n.message = SubmitPdu::encode(n.number, run.alert.message(), SubmitPdu::nextReference(),
                                      n.reportAsked);
        // parts and message.parts share their indexes from here on; a non-empty parts is also the
        // sign that the message is already encoded.
        n.parts.resize(n.message.parts.size());
    }
    m_message = n.message;
    m_part = 0;
    // A retry starts at the first part not taken: with three parts and the first one sent, m_part
    // becomes 1.
    while (m_part < n.parts.size() && n.parts.at(m_part).sent)
        ++m_part;
    m_okMissing = false;
    // Three pauses of 200 ms before the modem is spoken to, as the station always had.
    m_pauseStep = 0;
    m_pauseBeforeTimers[0]->start(kPauseBeforeAttemptMs);
    setActivity(Activity::Encoding);
}

void SmsSender::pauseBeforeAttemptDone()
{
    // The first timer was started by startAttempt(). Its timeout makes the step 1 and starts the
    // second, the next makes it 2 and starts the third, and the third makes it 3 and goes on,
    // after 600 ms in all.
    if (++m_pauseStep < 3) {
        m_pauseBeforeTimers[m_pauseStep]->start(kPauseBeforeAttemptMs);
        return;
    }
    openModemLine();
    if (m_wakeUpNeeded)
        sendWakeUp();
    else
        sendPduMode();
    setActivity(Activity::AwaitingModem); // after the answer's time limit has started
}

void SmsSender::openModemLine()
{
    // A line that works stays open, so that no status report is lost between
    // exchanges; one that failed is opened afresh, for a modem plugged in again.
    if (m_line->isOpen() && m_line->lastError().isEmpty())
        return;
    // Closing first also clears the way for a line that is still open but has reported an error.
    m_line->close();
    m_line->setPortNumber(kModemPort);
    m_line->setSettings(kModemSettings);
    m_line->open();
}

void SmsSender::exchange(Step step, const QString& text, QTimer* timer, int limitMs, bool prompt)
{
    // Set before the exchange starts, because the answer handlers know which command was answered
    // from m_step alone.
    m_step = step;
    m_exchange->start(command(text), text, prompt, timer, limitMs);
}

void SmsSender::sendWakeUp()
{
    // A modem left waiting for a PDU (a power cut, a crash mid-send) would take
    // the next command as text: escape brings it back to commands.
    m_line->writeByte(kEscape);
    exchange(Step::WakeUp, QStringLiteral("AT"), m_answerTimers[0], m_limits.pduModeMs);
}

void SmsSender::sendPduMode()
{
    exchange(Step::PduMode, kPduMode, m_answerTimers[0], m_limits.pduModeMs);
}

void SmsSender::sendCommand()
{
    const QString sendCommand =
        kSendCommand + QString::number(m_message.parts.at(m_part).commandLength);
    // Set before the command is written: from that moment the modem may be in text entry, and a
    // shutdown() then has to send the escape.
    m_textEntryPossible = true;
    exchange(Step::Prompt, sendCommand, m_answerTimers[1], m_limits.promptMs, true);
}

bool SmsSender::startDueCheck()
{
    // Comes after every first attempt and due retry; retries not yet due wait
    // for it, an exchange or a few.
    if (!m_checkWanted)
        return false;
    m_checkWanted = false;
    m_checking = true;
    m_checkAbandoned = false;
    m_checkWords.clear();
    m_checkRoaming = false;
    m_checkSignal = -1;
    // No periodic check can fall due during this one; finishCheck() starts the timer again.
    m_checkTimer->stop();
    setActivity(Activity::Checking);
    openModemLine();
    m_line->writeByte(kEscape);
    exchange(Step::CheckAt, QStringLiteral("AT"), m_answerTimers[0], kCheckCommandMs);
    return true;
}

void SmsSender::takeCheckAnswer(const ModemExchange::Answer& answer)
{
    if (!answer.words.isEmpty())
        m_checkWords.append(answer.words);
    // The modem may still be busy with the unanswered command, so the next attempt begins with
    // escape and AT.
    if (answer.timedOut)
        m_wakeUpNeeded = true;
    if (m_checkAbandoned) {
        // An alert came: it goes first, the check comes again afterwards.
        m_checking = false;
        // The check gives up its turn without a verdict: m_status stays as it was, and the whole
        // sequence runs again from AT later.
        m_checkWanted = true;
        setActivity(Activity::Idle);
        scheduleNext();
        return;
    }
    using State = ModemStatus::State;
    // Each answer either starts the next command or ends the check. The order goes from the modem
    // itself to SIM, network and signal, so the first failure names the most basic cause; the
    // report setup is reached only by a modem that can send.
    switch (m_step) {
    case Step::CheckAt:
        if (answer.timedOut)
            return finishCheck(State::NoAnswer);
        return exchange(Step::CheckPin, QStringLiteral("AT+CPIN?"), m_answerTimers[0], kCheckCommandMs);
    case Step::CheckPin: {
        const State state = ModemStatus::fromPin(answer.words, !answer.timedOut);
        if (state != State::Ready)
            return finishCheck(state);
        return exchange(Step::CheckRegistration, QStringLiteral("AT+CREG?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case Step::CheckRegistration: {
        const State state = answer.timedOut
                                ? State::NoAnswer
                                : ModemStatus::fromRegistration(answer.words, &m_checkRoaming);
        if (state != State::Ready)
            return finishCheck(state);
        return exchange(Step::CheckSignal, QStringLiteral("AT+CSQ"), m_answerTimers[0], kCheckCommandMs);
    }
    case Step::CheckSignal: {
        const State state = answer.timedOut ? State::NoAnswer
                                            : ModemStatus::fromSignal(answer.words, &m_checkSignal);
        if (state != State::Ready)
            return finishCheck(state);
        // A modem that was away, or plugged in again, forgot how to pass reports on.
        return exchange(Step::CheckReportsOffered, QStringLiteral("AT+CNMI=?"), m_answerTimers[0],
                        kCheckCommandMs);
    }
    case Step::CheckReportsOffered: {
        const auto routing = answer.timedOut || answer.verdict != ModemReply::Verdict::Ok
                                 ? std::nullopt
                                 : ReportRouting::commandFor(answer.words);
        // A modem that offers no usable routing can still send, so the check ends Ready and
        // messages simply go out without asking for reports.
        if (!routing) {
            m_reportsOn = false;
            return finishCheck(State::Ready);
        }
        return exchange(Step::CheckReportsOn, *routing, m_answerTimers[0], kCheckCommandMs);
    }
    case Step::CheckReportsOn:
        // Used when a message is first encoded. Messages already encoded keep their own
        // reportAsked, so a retry is not changed by a later check.
        m_reportsOn = !answer.timedOut && answer.verdict == ModemReply::Verdict::Ok;
        if (!m_reportsOn)
            return finishCheck(State::Ready);
        return exchange(Step::CheckService, QStringLiteral("AT+CSMS?"), m_answerTimers[0], kCheckCommandMs);
    case Step::CheckService:
        m_reportAckNeeded = ReportRouting::acknowledgementNeeded(answer.words);
        return finishCheck(State::Ready);
    default:
        return;
    }
}

void SmsSender::finishCheck(ModemStatus::State state)
{
    const ModemStatus previous = m_status;
    m_status.state = state;
    // Signal and roaming may have been read before a later step failed, so they are shown only
    // with Ready; -1 stands for no reading.
    m_status.signal = state == ModemStatus::State::Ready ? m_checkSignal : -1;
    m_status.roaming = state == ModemStatus::State::Ready && m_checkRoaming;
    m_status.checkedAt = QDateTime::currentDateTime();
    m_status.words = m_checkWords.join(QStringLiteral(" | "));
    // Only a check that ended Ready can tell that reports are not offered. After any other result
    // this stays true, so the missing reports are not announced on top of the real fault.
    m_status.reportsOffered = state != ModemStatus::State::Ready || m_reportsOn;
    // Must be cleared before scheduleNext(), which otherwise returns at once. An alert queued by a
    // slot of modemChecked() is also picked up by that call, as the activity is still Checking
    // when the signal goes out.
    m_checking = false;
    m_checkTimer->start();
    publish();
    Q_EMIT modemChecked(m_status, previous);
    setActivity(Activity::Idle);
    scheduleNext();
}

void SmsSender::sendPdu()
{
    const QString pdu = m_message.parts.at(m_part).pdu;
    m_step = Step::Submit;
    // Started directly instead of through exchange(), because a PDU ends with Ctrl-Z and not with
    // the carriage return that exchange() adds.
    m_exchange->start(pdu.toLatin1() + kCtrlZ, pdu, false, m_answerTimers[2], m_limits.submitMs);
}

void SmsSender::takeAnswer(const ModemExchange::Answer& answer)
{
    // One exchange object serves all three kinds of dialogue, so its answers are handed out by the
    // marks. An answer that belongs to none, such as one after shutdown() reset m_number, is
    // dropped.
    if (m_checking)
        return takeCheckAnswer(answer);
    if (m_reportWork)
        return takeReportWorkAnswer(answer);
    if (m_number < 0)
        return;
    if (answer.timedOut)
        m_wakeUpNeeded = true; // whatever the modem is doing, it did not answer
    // An error that shows the modem's own state never reached the network.
    const auto refusal = [&answer] {
        return ModemStatus::fromSendError(answer.words) == ModemStatus::State::Ready
                   ? AttemptEnd::Refused
                   : AttemptEnd::ModemAway;
    };
    switch (m_step) {
    case Step::WakeUp:
        if (answer.timedOut) {
            finishAttempt(AttemptEnd::ModemAway, answer.words);
        } else {
            // Any answer will do here, an error too: it shows that the modem is listening to
            // commands again.
            m_wakeUpNeeded = false;
            sendPduMode();
        }
        return;
    case Step::PduMode:
        // Without PDU mode the PDU would go out as a text message: stop here.
        if (answer.timedOut)
            finishAttempt(AttemptEnd::ModemAway, answer.words);
        else if (answer.verdict != ModemReply::Verdict::Ok)
            finishAttempt(refusal(), answer.words);
        else
            sendCommand();
        return;
    case Step::Prompt:
        if (answer.timedOut || answer.verdict != ModemReply::Verdict::Prompt) {
            m_line->writeByte(kEscape); // leave the modem's text entry, if it is in it
            m_textEntryPossible = false;
            finishAttempt(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
        } else {
            sendPdu();
        }
        return;
    case Step::Submit: {
        m_textEntryPossible = false;
        // "+CMGS: n" is the network's receipt, whether its OK comes or not.
        const bool taken = answer.messageReferenceSeen &&
                           (answer.timedOut || answer.verdict == ModemReply::Verdict::Ok);
        // A receipt followed by a timeout counts as taken, as sending again would give the
        // recipient the message twice. A receipt with an error, or an OK without a receipt, does
        // not.
        if (!taken) {
            finishAttempt(answer.timedOut ? AttemptEnd::ModemAway : refusal(), answer.words);
            return;
        }
        static const QRegularExpression receipt(QStringLiteral("\\+CMGS:\\s*(\\d+)"));
        if (AlertRun* run = runOf(m_alertId)) {
            NumberReport& n = run->numbers[m_number];
            PartProgress& part = n.parts[m_part];
            // Noted at once for this part, so if a later part fails the retry leaves this one out.
            part.sent = true;
            part.reference = receipt.match(answer.words).captured(1);
            part.delivery = n.reportAsked ? Delivery::Pending : Delivery::NotAsked;
        }
        // Gathered over all parts of the attempt, so one missing OK marks the whole record.
        m_okMissing |= answer.timedOut;
        if (answer.timedOut)
            m_wakeUpNeeded = true;
        const AlertRun* run = runOf(m_alertId);
        do {
            ++m_part;
        } while (run && m_part < m_message.parts.size() && run->numbers[m_number].parts.at(m_part).sent);
        // The next part follows in the same attempt, with neither a pause nor a new PDU mode
        // command.
        if (m_part < m_message.parts.size())
            sendCommand();
        else
            finishAttempt(AttemptEnd::Sent, answer.words);
        return;
    }
    default:
        return;
    }
}

void SmsSender::finishAttempt(AttemptEnd end, const QString& modemWords)
{
    AlertRun* run = runOf(m_alertId);
    const int index = m_number;
    // Frees the modem for scheduleNext() and must come before the signals below, so that slots and
    // publish() no longer see an attempt under way. The index is kept in a local for the rest.
    m_number = -1;
    if (end == AttemptEnd::ModemAway)
        modemWentAway();
    else
        modemAnswered();
    if (run) {
        NumberReport& n = run->numbers[index];
        n.modemWords = modemWords;
        // Words from the modem explain the failure better than the line can, so the line's error
        // is kept only when there are none and the line is closed.
        if (modemWords.isEmpty() && !m_line->isOpen())
            n.lineError = m_line->lastError();
        switch (end) {
        case AttemptEnd::Sent: n.state = NumberState::Sent; break;
        case AttemptEnd::ModemAway: n.state = NumberState::ModemWaiting; break;
        case AttemptEnd::Refused:
            // Only refusals raise networkTries. With the limit of 3, the first and second lead to
            // a retry and the third to NotSent, while attempt also counts the tries that found the
            // modem away and can go above 3.
            if (++n.networkTries < kMostAttempts) {
                n.state = NumberState::RetryWaiting;
                n.retryAtMs = m_clock.elapsed() + m_retryDelayMs;
            } else {
                n.state = NumberState::NotSent;
            }
            break;
        }
        record(*run, index, m_okMissing);
        if (run->isFinished())
            Q_EMIT alertFinished(*run);
    }
    m_pauseTimer->start(kPauseBetweenNumbersMs);
    setActivity(Activity::Pausing);
    switch (end) {
    case AttemptEnd::Sent: seeModem(ModemStatus::State::Ready, modemWords); break;
    case AttemptEnd::ModemAway: {
        const ModemStatus::State state = ModemStatus::fromSendError(modemWords);
        // The attempt has already been judged as not reaching the network, so when the words show
        // no particular state the modem is shown as not answering rather than Ready.
        seeModem(state == ModemStatus::State::Ready ? ModemStatus::State::NoAnswer : state, modemWords);
        break;
    }
    case AttemptEnd::Refused: m_checkWanted = true; break; // a check tells whether the modem is at fault
    }
}

void SmsSender::modemAnswered()
{
    if (m_modemAway)
        m_checkWanted = true; // back: set up again and say how it stands
    m_modemAway = false;
    // The next absence starts again with the short wait. A refusal also counts as an answer and
    // comes through here.
    m_modemWaitMs = m_retryDelayMs;
}

void SmsSender::modemWentAway()
{
    m_modemAway = true;
    m_modemRetryAtMs = m_clock.elapsed() + m_modemWaitMs;
    // The wait just used is doubled for next time: with the default delay the tries come after 10,
    // 20, 40 and 80 s, then 120 s each time, since 160 is cut to the limit.
    m_modemWaitMs = std::min(2 * m_modemWaitMs, kMostModemWaitMs);
}

// What a send showed of the modem: the readiness verdict follows it at once,
// so that it never says "ready" while nothing goes out, or the opposite.
void SmsSender::seeModem(ModemStatus::State state, const QString& words)
{
    // Listeners hear only of changes. A first successful send does not turn Unknown into Ready,
    // because signal and reports have not been read yet; that is left to a check.
    if (state == m_status.state || (state == ModemStatus::State::Ready && m_status.state == ModemStatus::State::Unknown))
        return;
    const ModemStatus previous = m_status;
    m_status.state = state;
    if (state != ModemStatus::State::Ready) {
        m_status.signal = -1;
        m_status.roaming = false;
    }
    m_status.checkedAt = QDateTime::currentDateTime();
    m_status.words = words;
    publish();
    Q_EMIT modemChecked(m_status, previous);
    if (state == ModemStatus::State::Ready)
        m_checkWanted = true; // its signal and reports, as soon as nothing is to be sent
}

void SmsSender::record(const AlertRun& run, int index, bool okMissing)
{
    AttemptRecord r;
    r.alert = run.alert;
    r.index = index;
    r.report = run.numbers[index];
    r.verdictAt = QDateTime::currentDateTime();
    // A number rejected on entry was never encoded, so its record keeps the defaults: no parts, no
    // start time and no reference.
    if (r.report.attempt > 0) {
        r.coding = r.report.message.coding;
        r.parts = r.report.message.parts.size();
        r.startedAt = m_attemptStartedAt;
        r.messageReference = r.report.references().join(QLatin1Char(','));
        r.reportAsked = r.report.state == NumberState::Sent && r.report.delivery() != Delivery::NotAsked;
        // A part may have lost its OK before a later part was refused; the mark is kept only when
        // the message as a whole was sent.
        r.okMissing = okMissing && r.report.state == NumberState::Sent;
    }
    Q_EMIT attemptRecorded(r);
}

void SmsSender::takeStatusReport(const QString& pdu)
{
    if (m_shutDown)
        return;
    const std::optional<StatusReport> report = StatusReport::decode(pdu);
    if (report) {
        const QString reference = QString::number(report->reference);
        const QString recipient = StatusReport::numberKey(report->recipient);
        for (AlertRun& run : m_runs) {
            for (NumberReport& n : run.numbers) {
                // The reference alone is not enough: the network's message reference is a single
                // byte and comes round again, so the recipient must match as well. Both numbers go
                // through numberKey() so that they are compared in the same form.
                if (StatusReport::numberKey(n.number) != recipient)
                    continue;
                for (PartProgress& part : n.parts) {
                    if (part.sent && part.reference == reference && part.delivery != Delivery::NotAsked) {
                        // An outcome that is neither Delivered nor Failed leaves the part Pending,
                        // waiting for a further report.
                        const auto outcome = report->outcome();
                        part.delivery = outcome == StatusReport::Outcome::Delivered ? Delivery::Delivered
                                        : outcome == StatusReport::Outcome::Failed  ? Delivery::Failed
                                                                                   : Delivery::Pending;
                        part.deliveredAt = report->dischargeTime;
                    }
                }
            }
        }
        Q_EMIT statusReportRead(*report);
        publish();
        Q_EMIT changed();
    }
    // Also done for a report that could not be decoded, as its acknowledgement may be due. While
    // stored reports are being read the activity prevents this, and the reading goes on
    // undisturbed.
    if (betweenExchanges())
        scheduleNext();
}

void SmsSender::takeStoredReport(int index)
{
    // An index stays in the list until its entry has been dealt with, so a second announcement of
    // the same place adds no second read.
    if (m_shutDown || m_storedReports.contains(index))
        return;
    m_storedReports.append(index);
    if (betweenExchanges())
        scheduleNext();
}

// Reports come between alerts: an acknowledgement the modem waits for, then
// stored reports, each read and deleted.
bool SmsSender::startReportWork()
{
    if (m_acksDue == 0 && m_storedReports.isEmpty())
        return false;
    m_reportWork = true;
    setActivity(Activity::ReadingReports);
    openModemLine();
    if (m_acksDue > 0) {
        // Taken off before the command goes out, so an acknowledgement that fails is not repeated.
        // Only one is sent per turn, which lets a new alert's first attempt go between two of
        // them.
        --m_acksDue;
        exchange(Step::Acknowledge, QStringLiteral("AT+CNMA"), m_answerTimers[0], kCheckCommandMs);
    } else {
        exchange(Step::ReadStored, QStringLiteral("AT+CMGR=%1").arg(m_storedReports.first()),
                 m_answerTimers[0], kCheckCommandMs);
    }
    return true;
}

void SmsSender::takeReportWorkAnswer(const ModemExchange::Answer& answer)
{
    if (m_step == Step::ReadStored) {
        const int header = answer.lines.indexOf(QRegularExpression(QStringLiteral("^\\+CMGR:.*")));
        // The PDU stands on the line after the header. An empty place or a cut-off answer has no
        // such line, and then there is nothing to decode.
        if (header >= 0 && header + 1 < answer.lines.size())
            takeStatusReport(answer.lines.at(header + 1));
        // The entry is deleted whether or not it could be decoded, which frees its place in the
        // modem. The index is still first in the list, as it is removed only after this step.
        if (!answer.timedOut)
            return exchange(Step::DeleteStored, QStringLiteral("AT+CMGD=%1").arg(m_storedReports.first()),
                            m_answerTimers[0], kCheckCommandMs);
    }
    if ((m_step == Step::DeleteStored || answer.timedOut) && !m_storedReports.isEmpty())
        m_storedReports.removeFirst(); // one that cannot be read is not tried for ever
    m_reportWork = false;
    setActivity(Activity::Idle);
    scheduleNext();
}

void SmsSender::setActivity(Activity activity)
{
    m_activity = activity;
    // Published before the signal, so a slot of changed() that asks for the state gets the new
    // one.
    publish();
    Q_EMIT changed();
}

void SmsSender::setAnswerLimits(const AnswerLimits& limits)
{
    if (postToOwnThread(this, [this, limits] { setAnswerLimits(limits); }))
        return;
    m_limits = limits;
}

void SmsSender::setRetryDelay(int ms)
{
    if (postToOwnThread(this, [this, ms] { setRetryDelay(ms); }))
        return;
    // Applies to refusals from now on; numbers already waiting keep the time they were given.
    m_retryDelayMs = ms;
    m_modemWaitMs = ms; // the modem's first wait is a retry's
}

void SmsSender::publish()
{
    const AlertRun* shown = shownRunNow();
    // The lock guards only m_shown. m_runs needs none, since it is read and changed on the
    // sender's thread alone, where this method runs.
    QMutexLocker lock(&m_shownMutex);
    m_shown.run = shown ? std::optional<AlertRun>(*shown) : std::nullopt;
    m_shown.waiting = waitingNow();
    m_shown.busy = busyNow();
    m_shown.activity = m_activity;
    // Stored as a deadline, so msLeft() counts down on its own between two calls of publish().
    m_shown.waitEnds = QDeadlineTimer(msLeftNow());
    m_shown.status = m_status;
    m_shown.waitingForModem = modemWaitingNow();
}

bool SmsSender::isBusy() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.busy;
}

std::optional<SmsSender::AlertRun> SmsSender::shownRun() const
{
    QMutexLocker lock(&m_shownMutex);
    // Returned as a copy, which stays valid for the caller while the sender goes on working.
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

void SmsSender::shutdown()
{
    if (postToOwnThread(this, [this] { shutdown(); }))
        return;
    if (m_shutDown)
        return;
    // Set first, so that nothing called from here on starts new work. The destructor calls this
    // method too, and a second call ends at the check above.
    m_shutDown = true;
    m_exchange->cancel();
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    // The escape has to go out after the exchange is cancelled and before the line closes;
    // otherwise the modem would stay in text entry and take the next command as message text.
    if (m_textEntryPossible && m_line->isOpen())
        m_line->writeByte(kEscape);
    m_textEntryPossible = false;
    m_number = -1;
    m_line->close();
}

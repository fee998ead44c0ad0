// The order in which the sender's jobs hold the modem, and what the windows
// see of them; each job's own dialogue is in its own file.
#include "modem/sms_sender.h"

#include "core/one_shot_timer.h"
#include "core/worker_thread.h"

#include <QThread>
#include <QTimer>
#include <QUuid>

SmsSender::SmsSender(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_channel = new ModemChannel(ports, this);
    m_attempt = new SendAttempt(*m_channel, m_queue, this);
    m_check = new ReadinessCheck(*m_channel, this);
    m_inbox = new ModemInbox(*m_channel, this);
    m_call = new DutyCall(*m_channel, this);
    m_reset = new ModemReset(*m_channel, this);
    m_drain = new OldAnswerDrain(*m_channel, this);
    for (ModemJob* job : jobs())
        connectJob(job);

    connect(m_channel, &ModemChannel::answered, this, [this](const ModemExchange::Answer& answer) {
        if (m_running)
            m_running->take(answer);
    });
    connect(m_channel, &ModemChannel::asked, this, &SmsSender::publish); // the seconds left of this answer
    connect(m_channel, &ModemChannel::statusChanged, this,
            [this](const ModemStatus& status, const ModemStatus& previous) {
                publish();
                Q_EMIT modemChecked(status, previous);
            });
    connect(m_channel, &ModemChannel::statusReportArrived, this, [this](const QString& pdu) {
        if (m_shutDown)
            return;
        m_inbox->reportPassedOn();
        m_attempt->takeStatusReport(pdu);
    });

    connect(m_attempt, &SendAttempt::attemptStarting, this, &SmsSender::attemptStarting);
    connect(m_attempt, &SendAttempt::partSent, this, &SmsSender::partSent);
    connect(m_attempt, &SendAttempt::attemptRecorded, this, &SmsSender::attemptRecorded);
    connect(m_attempt, &SendAttempt::deliveryMatched, this, &SmsSender::deliveryMatched);
    connect(m_attempt, &SendAttempt::alertFinished, this, &SmsSender::alertFinished);
    connect(m_attempt, &SendAttempt::attemptEnded, this, &SmsSender::attemptEnded);
    connect(m_attempt, &SendAttempt::queueChanged, this, [this] {
        showChange();
        scheduleNext();
    });
    connect(m_attempt, &SendAttempt::checkWanted, m_check, &ReadinessCheck::want);

    connect(m_check, &ReadinessCheck::foundReady, this, [this] {
        // Ready with nothing to send: whatever failed before works now. With
        // something to send, only a message taken says so.
        if (!m_queue.isBusy())
            m_channel->worked();
        m_queue.modemAnswered(); // the numbers waiting for it go now
        m_inbox->listSoon();     // what came while nobody listened, or was never announced
    });
    connect(m_check, &ReadinessCheck::modemAnswered, this, [this] { m_queue.modemAnswered(); });

    connect(m_inbox, &ModemInbox::reportRead, m_attempt, &SendAttempt::takeStatusReport);
    connect(m_inbox, &ModemInbox::messageAnnounced, m_call, &DutyCall::urgentWaiting); // a reply may end what the call is for
    connect(m_call, &DutyCall::recorded, this, &SmsSender::callRecorded);
    connect(m_reset, &ModemReset::recovering, this, &SmsSender::modemRecovering);
    connect(m_reset, &ModemReset::checkWanted, m_check, &ReadinessCheck::want);

    m_retryTimer = addOneShotTimer(this, "Timer_retry");
    connect(m_retryTimer, &QTimer::timeout, this, &SmsSender::scheduleNext);
}

SmsSender::~SmsSender() { shutdown(); }

QList<ModemJob*> SmsSender::jobs() const { return {m_drain, m_reset, m_check, m_inbox, m_attempt, m_call}; }

void SmsSender::connectJob(ModemJob* job)
{
    connect(job, &ModemJob::stateChanged, this, &SmsSender::showChange);
    connect(job, &ModemJob::wantsModem, this, &SmsSender::scheduleNext);
    connect(job, &ModemJob::ended, this, [this, job] {
        if (m_running != job)
            return;
        m_running = nullptr;
        startNext();
    });
}

bool SmsSender::runs(ModemJob& job, const std::function<bool()>& start)
{
    // The job holds the modem before it asks: its answer may come at once.
    m_running = &job;
    if (!start()) {
        m_running = nullptr;
        return false;
    }
    if (m_running == &job && !job.isActive())
        m_running = nullptr; // the drain pausing: nothing else goes, but nothing waits for an answer
    return true;
}

void SmsSender::urgentWaiting()
{
    for (ModemJob* job : jobs())
        job->urgentWaiting();
}

SmsSender::Activity SmsSender::activityNow() const
{
    if (m_running && m_running->isActive())
        return m_running->activity();
    if (m_queue.isModemAway(now()))
        return Activity::ModemAway;
    return m_retryTimer->isActive() ? Activity::AwaitingRetry : Activity::Idle;
}

void SmsSender::showChange()
{
    // Every job's state changes on the alarm thread: commands from others are posted there.
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_shutDown)
        return; // nothing is published after
    publish();
    Q_EMIT changed();
}

void SmsSender::enqueue(const Alert& alert)
{
    if (postToOwnThread(this, [this, alert] { enqueue(alert); }))
        return;
    if (m_shutDown)
        return;
    const AlertRun run = m_queue.add(alert);
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        if (run.numbers[i].isFinal() && run.numbers[i].state != NumberState::Unused)
            m_attempt->record(run, i);
    }
    if (run.isFinished())
        Q_EMIT alertFinished(run);
    showChange();
    urgentWaiting();
    scheduleNext();
}

void SmsSender::resume(const QList<SendQueue::KeptAlert>& alerts, const QList<SendQueue::AwaitedPart>& awaited)
{
    if (postToOwnThread(this, [this, alerts, awaited] { resume(alerts, awaited); }))
        return;
    if (m_shutDown)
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
            m_drain->oldAnswerDue(sinceMs, m_attempt->answerLimits().submitMs);
        }
        if (!kept.alert.isAboutAlarm())
            kept.alert.id = --m_nextTestId; // a notice kept: numbered as the station's own messages are
        const AlertRun& run = m_queue.resume(kept);
        // A number found unusable at queueing whose record did not reach
        // the disk (see StationJournal::recordAttempt): recorded now.
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            const NumberState judged = run.numbers[i].state;
            if ((judged == NumberState::NoNumber || judged == NumberState::WrongNumber) &&
                kept.numbers[i].state != judged)
                m_attempt->record(run, i);
        }
    }
    showChange();
    scheduleNext();
}

QList<SmsSender::AttemptRecord> SmsSender::alarmAcknowledged(const QString& alarmKey)
{
    Q_ASSERT(QThread::currentThread() == thread());
    QList<AttemptRecord> records;
    if (m_shutDown)
        return records;
    m_call->alarmAcknowledged(alarmKey);
    m_queue.alarmAcknowledged(alarmKey);
    const QList<SendQueue::Pick> withdrawn = m_queue.withdrawEscalations(alarmKey);
    for (const SendQueue::Pick& pick : withdrawn)
        records.append(m_attempt->recordOf(*m_queue.runOf(pick.alertId), pick.index));
    if (withdrawn.isEmpty())
        return records;
    for (const SendQueue::Pick& pick : withdrawn) {
        const AlertRun& run = *m_queue.runOf(pick.alertId);
        if (run.isFinished())
            Q_EMIT alertFinished(run);
    }
    showChange();
    return records;
}

void SmsSender::enqueueTest(const QString& number, const QString& text)
{
    // Kept in Thai, shown in the desk's language.
    enqueueOwn(number, text, QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "SMS ทดสอบ")), QStringLiteral("ทดสอบ"),
               false);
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
    Alert own;
    own.id = --m_nextTestId; // alarms count up from 1, the station's own messages down from -1
    own.key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    own.kind = notice ? Alert::Kind::StationNotice : Alert::Kind::OperatorTest;
    own.readAt = QDateTime::currentDateTime();
    own.reportedRoom = room;
    own.member = StoredMember{0, {QString(), name, QString(), number, QString(), QString(), text}};
    if (notice)
        Q_EMIT noticeQueued(own); // kept first: one that cannot go now goes after a restart
    enqueue(own);
}

void SmsSender::setCheckInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setCheckInterval(ms); }))
        return;
    m_check->setInterval(ms);
}

void SmsSender::setIncomingKeeper(IncomingKeeper keeper) { m_inbox->setKeeper(std::move(keeper)); }

void SmsSender::setJournalWait(std::function<void()> wait) { m_attempt->setJournalWait(std::move(wait)); }

void SmsSender::setListInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setListInterval(ms); }))
        return;
    m_inbox->setListInterval(ms);
}

void SmsSender::setProbeInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setProbeInterval(ms); }))
        return;
    m_check->setProbeInterval(ms);
}

void SmsSender::checkModem()
{
    if (postToOwnThread(this, [this] { checkModem(); }))
        return;
    if (m_shutDown)
        return;
    m_check->want();
}

int SmsSender::msLeftNow() const
{
    const int answerMs = m_channel->msLeft();
    if (answerMs > 0)
        return answerMs;
    return m_retryTimer->isActive() ? m_retryTimer->remainingTime() : 0;
}

// Something to do may have come: it starts when the modem is free. Whatever
// holds it looks again when it ends.
void SmsSender::scheduleNext()
{
    if (!m_shutDown && !m_running)
        startNext();
}

void SmsSender::startNext()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_retryTimer->stop();
    if (m_stopping) {
        shutdown();
        return;
    }
    if (runs(*m_drain, [this] { return m_drain->start(); }) || runs(*m_reset, [this] { return m_reset->start(); }))
        return;
    if (m_queue.isModemAway(now())) {
        if (!waitForModem())
            showChange();
        return;
    }
    if (runs(*m_inbox, [this] { return m_inbox->startAcknowledgement(); }) ||
        runs(*m_inbox, [this] { return m_inbox->startAnnouncedRead(); }) ||
        runs(*m_attempt, [this] { return m_attempt->startFirst(); }) ||
        runs(*m_inbox, [this] { return m_inbox->startWork(); }) || startDueRetry() ||
        runs(*m_call, [this] { return m_call->start(); }) || runs(*m_check, [this] { return m_check->start(); }))
        return;
    showChange(); // idle
}

bool SmsSender::startDueRetry()
{
    qint64 dueAtMs = 0;
    if (runs(*m_attempt, [&] { return m_attempt->startDueRetry(&dueAtMs); }))
        return true;
    if (dueAtMs > 0)
        m_retryTimer->start(int(std::max<qint64>(0, dueAtMs - now())));
    return false;
}

// Everything waits for the modem but a check, which runs at once, and a
// plain "AT" every few seconds: the first answer ends the wait.
bool SmsSender::waitForModem()
{
    qint64 probeAtMs = 0;
    if (runs(*m_check, [this] { return m_check->start(); }) ||
        runs(*m_check, [&] { return m_check->startProbe(&probeAtMs); }))
        return true;
    m_retryTimer->start(int(std::max<qint64>(0, std::min(m_queue.modemRetryAtMs(), probeAtMs) - now())));
    return false;
}

void SmsSender::attemptEnded(const AlertRun& run, int index, SendQueue::AttemptEnd end)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (end == SendQueue::AttemptEnd::ModemAway)
        m_check->modemWentAway();
    if (end == SendQueue::AttemptEnd::Sent && run.alert.isEscalation() && run.alert.callSeconds > 0) {
        CallRecord call;
        call.alert = run.alert;
        call.number = run.numbers[index].number;
        call.attempt = run.numbers[index].attempt + 1;
        m_call->queue(call);
    }
    if (m_stopping)
        shutdown();
}

void SmsSender::setAnswerLimits(const AnswerLimits& limits)
{
    if (postToOwnThread(this, [this, limits] { setAnswerLimits(limits); }))
        return;
    m_attempt->setAnswerLimits(limits);
}

void SmsSender::setPauses(const Pauses& pauses)
{
    if (postToOwnThread(this, [this, pauses] { setPauses(pauses); }))
        return;
    m_attempt->setPauses(pauses);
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
    m_shown.status = m_channel->status();
    m_shown.waitingForModem = m_queue.waitingForModem();
    m_shown.lineOpen = m_channel->isOpen();
    m_shown.call = m_shown.activity == Activity::Calling ? m_call->current() : std::nullopt;
}

bool SmsSender::isBusy() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.busy;
}

std::optional<CallRecord> SmsSender::shownCall() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.call;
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

bool SmsSender::isLineOpen() const
{
    QMutexLocker lock(&m_shownMutex);
    return m_shown.lineOpen;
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
    if (!(m_running == m_attempt && m_attempt->modemSpokenTo()))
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
    if (m_shutDown)
        return;
    {
        QMutexLocker lock(&m_shownMutex);
        m_shown.stopped = true;
    }
    m_shutDown = true;
    m_running = nullptr;
    m_channel->cancel();
    for (ModemJob* job : jobs())
        job->abandon(); // what the modem must hear first: out of text entry, a call hung up
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    m_channel->close();
}

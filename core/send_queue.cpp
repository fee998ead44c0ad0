#include "core/send_queue.h"

#include "core/recipient_check.h"

#include <algorithm>
#include <utility>

void SendQueue::setRetryDelay(int ms)
{
    m_retryDelayMs = ms;
    m_modemWaitMs = ms;
}

const AlertRun& SendQueue::add(const Alert& alert)
{
    AlertRun run;
    run.alert = alert;
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        NumberReport& n = run.numbers[i];
        n.number = alert.number(i);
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
    forgetFinished();
    m_runs.append(run);
    return m_runs.last();
}

void SendQueue::forgetFinished()
{
    // Finished alerts are kept only for the view: the latest one.
    const AlertRun* shown = shownRun();
    const int shownId = shown ? shown->alert.id : 0;
    for (int i = m_runs.size() - 1; i >= 0; --i) {
        if (m_runs[i].isFinished() && m_runs[i].alert.id != shownId)
            m_runs.removeAt(i);
    }
}

// A test message goes only when no alarm's alert has anything left to send.
bool SendQueue::alarmsPending() const
{
    for (const AlertRun& run : m_runs) {
        if (!run.alert.isTest && !run.isFinished())
            return true;
    }
    return false;
}

std::optional<SendQueue::Pick> SendQueue::nextFirstAttempt() const
{
    const bool testsWait = alarmsPending();
    bool firstAttemptsLeft = false; // of alarms' alerts: an escalation waits for them
    for (const AlertRun& run : m_runs) {
        if (run.alert.isTest || run.alert.isEscalation)
            continue;
        for (const NumberReport& n : run.numbers)
            firstAttemptsLeft |= n.isFirstTryDue();
    }
    // A number that waited for the modem never reached the network: it
    // comes before the retries, in its alert's place.
    for (const AlertRun& run : m_runs) {
        if ((run.alert.isTest && testsWait) || (run.alert.isEscalation && firstAttemptsLeft))
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            if (run.numbers[i].isFirstTryDue())
                return Pick{run.alert.id, i};
        }
    }
    return std::nullopt;
}

std::optional<SendQueue::Pick> SendQueue::dueRetry(qint64 nowMs, qint64* dueAtMs) const
{
    std::optional<Pick> soonest;
    qint64 earliest = 0;
    const bool testsWait = alarmsPending();
    for (const AlertRun& run : m_runs) {
        if (run.alert.isTest && testsWait)
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            const NumberReport& n = run.numbers[i];
            if (n.state == NumberState::RetryWaiting && (!soonest || n.retryAtMs < earliest)) {
                soonest = Pick{run.alert.id, i};
                earliest = n.retryAtMs;
            }
        }
    }
    if (soonest && dueAtMs)
        *dueAtMs = earliest;
    return soonest && earliest <= nowMs ? soonest : std::nullopt;
}

NumberReport& SendQueue::startAttempt(const Pick& pick)
{
    m_underWay = pick;
    NumberReport& n = runOf(pick.alertId)->numbers[pick.index];
    n.state = NumberState::Sending;
    ++n.attempt;
    n.modemWords.clear();
    n.lineError.clear();
    return n;
}

bool SendQueue::endAttempt(AttemptEnd end, qint64 nowMs)
{
    const bool modemBack = end != AttemptEnd::ModemAway && m_modemAway;
    if (end == AttemptEnd::ModemAway) {
        m_modemAway = true;
        m_modemRetryAtMs = nowMs + m_modemWaitMs;
        m_modemWaitMs = std::min(2 * m_modemWaitMs, kMostModemWaitMs);
    } else {
        m_modemAway = false;
        m_modemWaitMs = m_retryDelayMs;
    }
    const std::optional<Pick> pick = std::exchange(m_underWay, std::nullopt);
    AlertRun* run = pick ? runOf(pick->alertId) : nullptr;
    if (!run)
        return modemBack;
    NumberReport& n = run->numbers[pick->index];
    switch (end) {
    case AttemptEnd::Sent: n.state = NumberState::Sent; break;
    case AttemptEnd::ModemAway: n.state = NumberState::ModemWaiting; break;
    case AttemptEnd::Refused:
        if (++n.networkTries < kMostAttempts) {
            n.state = NumberState::RetryWaiting;
            n.retryAtMs = nowMs + m_retryDelayMs;
        } else {
            n.state = NumberState::NotSent;
        }
        break;
    }
    return modemBack;
}

void SendQueue::takeStatusReport(const StatusReport& report)
{
    const QString reference = QString::number(report.reference);
    const QString recipient = StatusReport::numberKey(report.recipient);
    const auto outcome = report.outcome();
    const Delivery delivery = outcome == StatusReport::Outcome::Delivered ? Delivery::Delivered
                              : outcome == StatusReport::Outcome::Failed  ? Delivery::Failed
                                                                         : Delivery::Pending;
    for (AlertRun& run : m_runs) {
        for (NumberReport& n : run.numbers) {
            if (StatusReport::numberKey(n.number) != recipient)
                continue;
            for (PartProgress& part : n.parts) {
                if (part.sent && part.reference == reference && part.delivery != Delivery::NotAsked) {
                    part.delivery = delivery;
                    part.deliveredAt = report.dischargeTime;
                }
            }
        }
    }
}

AlertRun* SendQueue::runOf(int alertId)
{
    for (AlertRun& run : m_runs) {
        if (run.alert.id == alertId)
            return &run;
    }
    return nullptr;
}

bool SendQueue::isBusy() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const AlertRun& run) { return !run.isFinished(); });
}

const AlertRun* SendQueue::shownRun() const
{
    if (m_underWay) {
        for (const AlertRun& run : m_runs) {
            if (run.alert.id == m_underWay->alertId)
                return &run;
        }
    }
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished())
            return &run;
    }
    return m_runs.isEmpty() ? nullptr : &m_runs.last();
}

QList<Alert> SendQueue::waitingAlerts() const
{
    const AlertRun* shown = shownRun();
    QList<Alert> waiting;
    for (const AlertRun& run : m_runs) {
        if (!run.isFinished() && &run != shown)
            waiting.append(run.alert);
    }
    return waiting;
}

int SendQueue::waitingForModem() const
{
    int count = 0;
    for (const AlertRun& run : m_runs) {
        for (const NumberReport& n : run.numbers)
            count += m_modemAway ? !n.isFinal() && n.state != NumberState::Sending
                                 : n.state == NumberState::ModemWaiting;
    }
    return count;
}

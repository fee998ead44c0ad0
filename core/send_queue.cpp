#include "core/send_queue.h"

#include "core/recipient_check.h"

#include <algorithm>
#include <utility>

// Also restarts the growth of the modem's wait. Retry times already set on numbers stay as they
// are.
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
        if (alert.isSingle() && i > 0) {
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

const AlertRun& SendQueue::resume(const KeptAlert& keptAlert)
{
    // add() judges the numbers afresh and appends the run, which is why last() is the right one
    // below. The kept state is then laid over it.
    add(keptAlert.alert);
    const KeptNumber (&kept)[Alert::kNumberCount] = keptAlert.numbers;
    AlertRun& run = m_runs.last();
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        NumberReport& n = run.numbers[i];
        if (n.state == NumberState::Unused || n.state == NumberState::NoNumber ||
            n.state == NumberState::WrongNumber)
            continue; // judged again as it was judged then
        const KeptNumber& k = kept[i];
        n.networkTries = k.networkTries;
        n.attempt = k.attempt;
        if (k.underWay) {
            // The attempt had begun: it is made again, under the same count.
            n.state = NumberState::Waiting;
            // startAttempt() will add the one back: a number stopped during attempt 2 is set to 1
            // and goes out as attempt 2 again.
            n.attempt = std::max(0, k.attempt - 1);
            n.resentAfterRestart = true;
        } else if (k.state == NumberState::Sending || k.state == NumberState::ModemWaiting ||
                   k.state == NumberState::RetryWaiting) {
            n.state = k.state == NumberState::RetryWaiting ? NumberState::RetryWaiting : NumberState::Waiting;
            // KeptNumber holds no retry time, so the wait is not resumed where it stood.
            n.retryAtMs = 0; // due at once
        } else {
            n.state = k.state;
        }
        // Needs the state and attempt set above: it skips final numbers and may fall back on
        // n.attempt.
        restoreParts(n, run.alert, k);
    }
    return run;
}

// A message some of whose parts went before the stop is encoded again as
// it was: the parts sent stay sent, and only the others go.
void SendQueue::restoreParts(NumberReport& n, const Alert& alert, const KeptNumber& kept)
{
    const bool someSent = std::any_of(kept.partReceipts.begin(), kept.partReceipts.end(),
                                      [](const QString& receipt) { return !receipt.isEmpty(); });
    if (kept.concatReference < 0 || !someSent || n.isFinal())
        return;
    SubmitPdu::Message message =
        SubmitPdu::encode(n.number, alert.smsText(), quint8(kept.concatReference), kept.reportAsked);
    if (message.parts.size() != kept.partReceipts.size())
        return; // not the message it was: it goes whole
    n.message = message;
    n.concatReference = kept.concatReference;
    n.reportAsked = kept.reportAsked;
    n.parts.resize(message.parts.size());
    for (int i = 0; i < n.parts.size(); ++i) {
        // "9@2": the receipt, and the attempt that sent it (an earlier
        // version kept only the receipt).
        const QString receipt = kept.partReceipts.at(i);
        PartProgress& part = n.parts[i];
        part.sent = !receipt.isEmpty();
        part.reference = receipt.section(QLatin1Char('@'), 0, 0);
        const int attempt = receipt.section(QLatin1Char('@'), 1, 1).toInt();
        part.attempt = !part.sent ? 0 : attempt > 0 ? attempt : std::max(1, n.attempt);
        part.delivery = part.sent && kept.reportAsked ? Delivery::Pending : Delivery::NotAsked;
    }
}

QList<SendQueue::Pick> SendQueue::withdrawEscalations(const QString& alarmKey)
{
    QList<Pick> withdrawn;
    for (AlertRun& run : m_runs) {
        if (!run.alert.isEscalation() || run.alert.key != alarmKey)
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            NumberReport& n = run.numbers[i];
            const bool underWay = m_underWay && m_underWay->alertId == run.alert.id && m_underWay->index == i;
            if (n.isFinal() || underWay)
                continue;
            n.state = NumberState::Withdrawn;
            withdrawn.append({run.alert.id, i});
        }
    }
    return withdrawn;
}

// Changes no number at once; endAttempt() looks the key up at the next refusal that may pass.
void SendQueue::alarmAcknowledged(const QString& alarmKey)
{
    m_acknowledged.insert(alarmKey);
}

void SendQueue::forgetFinished()
{
    // Finished alerts are held only for the view: the latest one.
    const AlertRun* shown = shownRun();
    const int shownId = shown ? shown->alert.id : 0;
    // Goes backwards so that a removal does not shift the indexes still to be visited.
    for (int i = m_runs.size() - 1; i >= 0; --i) {
        if (m_runs[i].isFinished() && m_runs[i].alert.id != shownId)
            m_runs.removeAt(i);
    }
    // Few alarms are acknowledged while their alerts are queued: each is
    // looked for, rather than every run's key gathered at every add.
    for (auto key = m_acknowledged.begin(); key != m_acknowledged.end();) {
        const bool queued = std::any_of(m_runs.cbegin(), m_runs.cend(),
                                        [&](const AlertRun& run) { return run.alert.key == *key; });
        key = queued ? std::next(key) : m_acknowledged.erase(key);
    }
}

// With the default 10 s the waits run 10, 20, 40, 80, 160 and 320 s; the seventh would be 640 s
// and is cut to 600 s. The loop stops once the limit is reached, so a large count of tries cannot
// overflow the delay.
qint64 SendQueue::retryDelayAfter(int networkTries) const
{
    qint64 delay = m_retryDelayMs;
    for (int i = 1; i < networkTries && delay < kMostRetryDelayMs; ++i)
        delay *= 2;
    return std::min<qint64>(delay, kMostRetryDelayMs);
}

// A test message goes only when no alarm's alert has anything left to send.
bool SendQueue::alarmsPending() const
{
    for (const AlertRun& run : m_runs) {
        if (run.alert.isAboutAlarm() && !run.isFinished())
            return true;
    }
    return false;
}

std::optional<SendQueue::Pick> SendQueue::nextFirstAttempt() const
{
    const bool testsWait = alarmsPending();
    // In arrival order: an escalation, queued when it came due, goes after
    // the alarms queued before it and before those that came after. A
    // number that waited for the modem never reached the network: it comes
    // before the retries, in its alert's place.
    for (const AlertRun& run : m_runs) {
        if (!run.alert.isAboutAlarm() && testsWait)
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
        if (!run.alert.isAboutAlarm() && testsWait)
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

// The pick must name a run still in the queue, since the result of runOf() is used unchecked. This
// counts attempts of any outcome, whereas networkTries grows only on a refusal.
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
    case AttemptEnd::RefusedForNow:
        if (run->alert.isAboutAlarm() && !m_acknowledged.contains(run->alert.key)) {
            ++n.networkTries;
            n.state = NumberState::RetryWaiting;
            n.retryAtMs = nowMs + retryDelayAfter(n.networkTries);
            break;
        }
        [[fallthrough]];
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

void SendQueue::awaitReport(const AwaitedPart& part)
{
    m_awaited.append(part);
}

std::optional<SendQueue::DeliveryMatch> SendQueue::takeStatusReport(const StatusReport& report)
{
    const QString reference = QString::number(report.reference);
    const QString recipient = StatusReport::numberKey(report.recipient);
    int found = -1;
    // New parts are appended, so searching from the end finds the newest one when a reference has
    // come round again.
    for (int i = m_awaited.size() - 1; i >= 0 && found < 0; --i) {
        if (m_awaited.at(i).reference == reference && m_awaited.at(i).numberKey == recipient)
            found = i;
    }
    if (found < 0)
        return std::nullopt;
    const auto outcome = report.outcome();
    DeliveryMatch match;
    match.part = m_awaited.at(found);
    match.delivery = outcome == StatusReport::Outcome::Delivered ? Delivery::Delivered
                     : outcome == StatusReport::Outcome::Failed  ? Delivery::Failed
                                                                : Delivery::Pending;
    match.status = report.status;
    match.at = report.dischargeTime;
    // An interim report leaves the part listed, so that the final one can still be matched.
    if (match.delivery != Delivery::Pending)
        m_awaited.removeAt(found);
    // The number's view, while its alert is still in the queue.
    for (AlertRun& run : m_runs) {
        if (run.alert.key != match.part.alarmKey)
            continue;
        for (int i = 0; i < Alert::kNumberCount; ++i) {
            NumberReport& n = run.numbers[i];
            // AwaitedPart carries no alert id, so alarm key and position together find the number.
            // The size check skips a number that has fewer parts now.
            if (run.alert.position(i) != match.part.position || match.part.part > n.parts.size())
                continue;
            PartProgress& part = n.parts[match.part.part - 1];
            // After a resend the part carries a newer attempt, and a late report on the old one
            // must not mark it.
            if (part.sent && part.attempt == match.part.attempt) {
                part.delivery = match.delivery;
                part.deliveredAt = match.at;
            }
        }
    }
    return match;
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
    // Reached only when every run is finished.
    return m_runs.isEmpty() ? nullptr : &m_runs.last();
}

QList<Alert> SendQueue::waitingAlerts() const
{
    const AlertRun* shown = shownRun();
    QList<Alert> waiting;
    for (const AlertRun& run : m_runs) {
        // Comparing addresses works because shownRun() points into this same list.
        if (!run.isFinished() && &run != shown)
            waiting.append(run.alert);
    }
    return waiting;
}

int SendQueue::waitingForModem() const
{
    int count = 0;
    for (const AlertRun& run : m_runs) {
        // Each comparison adds 0 or 1. While the modem is away, numbers waiting for a retry count
        // too, but not the one being sent.
        for (const NumberReport& n : run.numbers)
            count += m_modemAway ? !n.isFinal() && n.state != NumberState::Sending
                                 : n.state == NumberState::ModemWaiting;
    }
    return count;
}

#pragma once

#include "core/alert_run.h"
#include "pdu/status_report.h"

#include <QList>
#include <QSet>
#include <optional>

// The sender's queue and retry policy, with no modem and no timer: which
// number goes next, what the end of an attempt makes of its number, and how
// long a modem that is away is left alone. Times are milliseconds on the
// caller's clock: the sender passes its monotonic clock, a test moves its own.
//
// - Alerts go in arrival order, each one's numbers in turn.
// - A test message waits while any alarm's alert has something left to send;
//   an escalation, queued when it comes due, waits for the first attempts of
//   the alerts queued before it, not for those that came after.
// - A number the network refused is tried again the retry delay after its
//   failure at the soonest, and only when no first attempt is left. A
//   refusal that will not pass ends it after kMostAttempts tries in all. One
//   that may pass (congestion, a temporary failure) never ends an alarm's
//   number while the alarm waits: it is tried again after a wait that
//   doubles up to kMostRetryDelayMs. A test message, and an alarm once
//   acknowledged, get kMostAttempts tries whatever the refusal.
// - An attempt that never reached the network does not count: the number
//   waits for the modem in its alert's place. The modem is left alone for the
//   retry delay, then twice as long each time, up to kMostModemWaitMs.
class SendQueue {
public:
    enum class AttemptEnd { Sent, Refused, RefusedForNow, ModemAway };
    struct Pick {
        int alertId = 0;
        int index = 0;
    };
    // A part sent that asked for a status report: what names it in the
    // history (its alarm, the number's position, the attempt and the part)
    // and what a report names (reference and number key).
    struct AwaitedPart {
        QString alarmKey;
        int position = 0;
        int attempt = 0;
        int part = 0; // from 1
        QString reference;
        QString numberKey;
    };
    // What a status report was found to be about, and what it said.
    struct DeliveryMatch {
        AwaitedPart part;
        Delivery delivery = Delivery::Pending;
        int status = 0; // TP-ST
        QDateTime at;   // the centre's discharge time
    };
    // A number as the journal kept it, for resume().
    struct KeptNumber {
        NumberState state = NumberState::Waiting;
        int attempt = 0;
        int networkTries = 0;
        bool underWay = false; // its attempt had begun speaking to the modem
        QDateTime underWaySince; // when it began, if known
        // A message in parts: the reference they carry, and each part's
        // receipt and the attempt that sent it ("9@2"; "" while not sent), so
        // that a restart sends the rest under the same reference and awaits
        // the reports of those that went. -1 and empty when none went.
        int concatReference = -1;
        bool reportAsked = false;
        QStringList partReceipts;
    };
    struct KeptAlert {
        Alert alert;
        KeptNumber numbers[Alert::kNumberCount];
    };

    static constexpr int kRetryDelayMs = 10000;
    static constexpr int kMostModemWaitMs = 2 * 60 * 1000;
    static constexpr int kMostAttempts = 3;
    static constexpr int kMostRetryDelayMs = 10 * 60 * 1000;

    // The wait after a refusal, and the modem's first wait.
    void setRetryDelay(int ms);

    // Judges the alert's numbers (a test or an escalation has one) and queues
    // it. Finished alerts are forgotten then, all but the one shown.
    const AlertRun& add(const Alert& alert);
    // Queues an alert read back from the journal, its numbers as they were
    // kept: those final stay so, the others wait for their turn, and one whose
    // attempt was under way is sent again as the same attempt.
    const AlertRun& resume(const KeptAlert& kept);
    // The escalation SMS of the alarm that have not started are withdrawn:
    // they end as Withdrawn. One under way completes.
    QList<Pick> withdrawEscalations(const QString& alarmKey);
    // The alarm was acknowledged: its numbers get kMostAttempts tries now.
    void alarmAcknowledged(const QString& alarmKey);

    // The first number not yet tried, or waiting for the modem, in order.
    std::optional<Pick> nextFirstAttempt() const;
    // The refused number due soonest, when it is due at nowMs; otherwise,
    // when there is one, *dueAtMs says when it will be.
    std::optional<Pick> dueRetry(qint64 nowMs, qint64* dueAtMs) const;

    // The number is being sent; its attempt is counted.
    NumberReport& startAttempt(const Pick& pick);
    std::optional<Pick> underWay() const { return m_underWay; }
    // What the attempt under way came to. True when the modem answered after
    // being away: how it stands now is worth a check.
    bool endAttempt(AttemptEnd end, qint64 nowMs);

    // The modem answered again (a probe, a check): its wait ends now, and
    // the numbers waiting for it go in their order.
    void modemAnswered() { m_modemRetryAtMs = 0; }
    // The modem did not answer and is left alone until modemRetryAtMs().
    bool isModemAway(qint64 nowMs) const { return m_modemAway && nowMs < m_modemRetryAtMs; }
    qint64 modemRetryAtMs() const { return m_modemRetryAtMs; }

    // The one delivery matcher. A report names a reference and a number;
    // of the parts that await a report with both, the newest is the one it
    // is about (references wrap past 255, so an older one is an earlier
    // message). A final report (delivered, failed) ends that part's wait.
    void awaitReport(const AwaitedPart& part);
    std::optional<DeliveryMatch> takeStatusReport(const StatusReport& report);
    const QList<AwaitedPart>& awaitedParts() const { return m_awaited; }

    AlertRun* runOf(int alertId);
    // Alerts queued or being sent, retries still due included.
    bool isBusy() const;
    // The alert being sent, else the oldest one not finished, else the last
    // one finished; null before the first alert.
    const AlertRun* shownRun() const;
    // Alerts not finished other than the shown one, oldest first.
    QList<Alert> waitingAlerts() const;
    // Numbers waiting for the modem: while it is away, every one still to send.
    int waitingForModem() const;

private:
    static void restoreParts(NumberReport& n, const Alert& alert, const KeptNumber& kept);
    bool alarmsPending() const;
    void forgetFinished();
    // The wait before the next try after a refusal that may pass.
    qint64 retryDelayAfter(int networkTries) const;

    QList<AlertRun> m_runs;
    QList<AwaitedPart> m_awaited; // oldest first
    QSet<QString> m_acknowledged; // alarm keys of the runs queued
    std::optional<Pick> m_underWay;
    int m_retryDelayMs = kRetryDelayMs;
    bool m_modemAway = false;
    qint64 m_modemRetryAtMs = 0;
    int m_modemWaitMs = kRetryDelayMs;
};

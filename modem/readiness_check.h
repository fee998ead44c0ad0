#pragma once

#include "modem/modem_job.h"
#include "modem/modem_status.h"

#include <QStringList>

class QTimer;

// Whether the modem could send: does it answer, is its SIM ready, is it
// registered, how good is the signal, which service centre; then where it
// keeps incoming messages and how it passes status reports on (the
// channel's Setup). Between alerts, and every few minutes while nothing is
// sent. It ends early on a fault; an alert that comes meanwhile ends it
// after the exchange under way, and it runs again afterwards. While the
// modem is away, a plain "AT" (the probe) every few seconds tells when it
// is back.
//
//   Idle -> CheckAt -> CheckErrorMode -> CheckPin -> CheckRegistration
//        -> CheckSignal -> CheckServiceCentre -> CheckStorageOffered
//        -> [CheckStorage ->] CheckReportsOffered -> CheckReportsOn
//        -> CheckService -> Idle
//   Idle -> Probe -> Idle
class ReadinessCheck : public ModemJob {
    Q_OBJECT
public:
    static constexpr int kCommandMs = 5000;
    static constexpr int kIntervalMs = 5 * 60 * 1000;
    static constexpr int kProbeEveryMs = 5000;

    ReadinessCheck(ModemChannel& channel, QObject* parent);

    // A check as soon as the modem is free.
    void want();
    bool isWanted() const { return m_wanted; }
    bool start();
    void setInterval(int ms);

    // While the modem is away: an "AT" when one is due, else false and when it is.
    bool startProbe(qint64* dueAtMs);
    void setProbeInterval(int ms) { m_probeEveryMs = ms; }
    // The modem stopped answering: the first probe comes a few seconds from now.
    void modemWentAway();

    bool isActive() const override { return m_state != State::Idle; }
    void take(const ModemExchange::Answer& answer) override;
    SenderActivity activity() const override
    {
        return m_state == State::Probe ? SenderActivity::ModemAway : SenderActivity::Checking;
    }
    void urgentWaiting() override;
    void abandon() override;

Q_SIGNALS:
    // The check found the modem ready (the numbers waiting for it go now).
    void foundReady();
    // The probe was answered.
    void modemAnswered();

private:
    enum class State { Idle, Probe, CheckAt, CheckErrorMode, CheckPin, CheckRegistration, CheckSignal,
                       CheckServiceCentre, CheckStorageOffered, CheckStorage, CheckReportsOffered, CheckReportsOn,
                       CheckService };
    void ask(State state, const QString& command);
    void takeProbeAnswer(const ModemExchange::Answer& answer);
    void finish(ModemStatus::State state);

    State m_state = State::Idle;
    bool m_wanted = false;
    bool m_abandoned = false; // an alert came during the check
    QStringList m_words;
    bool m_roaming = false;
    int m_signal = -1;
    QString m_centre;
    QString m_storageAsked;
    qint64 m_lastProbeMs = 0;
    int m_probeEveryMs = kProbeEveryMs;
    QTimer* m_intervalTimer = nullptr;
};

#pragma once

#include "modem/modem_job.h"

class QTimer;

// A modem that keeps failing is reset without anyone at the desk: its port
// closed and opened again, and after a few of those the modem restarted
// ("AT+CFUN=1,1", when it offers it) and waited for until it is on the
// network again (60 s at most). The channel's fault count says which step
// is due; the readiness check that follows says how the modem stands. The
// numbers waiting stay queued as they were: a reset is no attempt.
//
//   Idle -> [reopened] -> RestartOffered -> Restart -> AwaitRegistration
//                                                       <-> RegistrationPoll -> Idle
class ModemReset : public ModemJob {
    Q_OBJECT
public:
    static constexpr int kCommandMs = 5000;
    static constexpr int kRestartAnswerMs = 15000;
    static constexpr int kRegistrationWaitMs = 60000;
    static constexpr int kRegistrationPollMs = 3000;

    ModemReset(ModemChannel& channel, QObject* parent);

    // The step due, if any: a reopening is done at once (false: the modem
    // is free again), a restart is a dialogue.
    bool start();

    bool isActive() const override { return m_state != State::Idle; }
    void take(const ModemExchange::Answer& answer) override;
    SenderActivity activity() const override { return SenderActivity::Checking; }
    void abandon() override;

Q_SIGNALS:
    // A step of the reset: step says which and how many since the modem last worked.
    void recovering(const QString& step, const QString& modemWords);
    // A check is wanted once the step is done.
    void checkWanted();

private:
    enum class State { Idle, RestartOffered, Restart, AwaitRegistration, RegistrationPoll };
    void enter(State state);
    void show(const QString& step, const QString& shownStep);
    void pollRegistration();
    void finish();

    State m_state = State::Idle;
    bool m_recordThisStep = true; // the step under way goes into the history
    qint64 m_registrationEndsMs = 0;
    QTimer* m_registrationTimer = nullptr;
};

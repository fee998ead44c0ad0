#pragma once

#include "modem/modem_job.h"

class QTimer;

// A modem whose station was killed in the middle of a send goes on with
// it, and answers it ("+CMGS: n", "OK") up to a send's answer limit later,
// into whatever the new run asks: a stale receipt taken as a new message's
// would record it sent. Before anything else after such a start, an "AT"
// goes: most modems answer the old send first and then its own "OK". One
// that answers "AT" at once is asked again each second until the old
// answer comes, or its limit has passed.
//
//   Idle -> Asking -> (paused a second ->) Asking ... -> done, for good
class OldAnswerDrain : public ModemJob {
    Q_OBJECT
public:
    static constexpr int kPauseMs = 1000;

    OldAnswerDrain(ModemChannel& channel, QObject* parent);

    // An attempt was under way when the program stopped, this long ago: the
    // modem may answer it until limitMs after it began.
    void oldAnswerDue(qint64 sinceMs, int limitMs);
    // The next "AT", while the drain is not over; true while it is not,
    // pausing included: nothing else goes to the modem before it is over.
    bool start();

    bool isActive() const override { return m_state == State::Asking; }
    void take(const ModemExchange::Answer& answer) override;
    SenderActivity activity() const override { return SenderActivity::Checking; }
    void abandon() override;

private:
    enum class State { Idle, Asking, Pausing };
    void strayAnswerSeen();
    void over();

    State m_state = State::Idle;
    qint64 m_dueUntilMs = 0; // 0: none is due
    bool m_oldAnswerSeen = false;
    QTimer* m_pauseTimer = nullptr;
};

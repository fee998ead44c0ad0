#pragma once

#include "modem/modem_job.h"
#include "modem/sender_records.h"

#include <optional>

class QTimer;

// Calls that wake the duty staff: an escalation that asks for it calls its
// number once its SMS is sent, rings for the alert's callSeconds and hangs
// up. A call never holds anything more urgent up: a ringing call hangs up
// at once, a dial as soon as the modem answers it (a byte sent during a
// dial aborts it on most modems, and its answer would then be taken for
// the next command's). An acknowledgement drops its alarm's calls not yet
// made. "BUSY", "NO CARRIER" and the like end a dial at once.
//
//   Idle -> Dial -> Ringing -> HangUp [-> HangUpPlain] -> Idle
//            |                           ^
//            +-- not made, or urgent ----+
class DutyCall : public ModemJob {
    Q_OBJECT
public:
    static constexpr int kDialAnswerMs = 10000;
    static constexpr int kHangUpAnswerMs = 5000;

    DutyCall(ModemChannel& channel, QObject* parent);

    void queue(const CallRecord& call);
    // The next call queued, if any, starts.
    bool start();
    void alarmAcknowledged(const QString& alarmKey);

    bool isActive() const override { return m_state != State::Idle; }
    void take(const ModemExchange::Answer& answer) override;
    // Calling while it dials or rings; hanging up is waiting for the modem.
    SenderActivity activity() const override
    {
        return m_state == State::Dial || m_state == State::Ringing ? SenderActivity::Calling
                                                                   : SenderActivity::AwaitingModem;
    }
    // The call under way, if any.
    std::optional<CallRecord> current() const { return m_call; }
    void urgentWaiting() override;
    void abandon() override;

Q_SIGNALS:
    void recorded(const CallRecord& call);

private:
    enum class State { Idle, Dial, Ringing, HangUp, HangUpPlain };
    void enter(State state);
    void hangUpNow();
    void finish();

    State m_state = State::Idle;
    QList<CallRecord> m_calls;
    std::optional<CallRecord> m_call;
    bool m_endWanted = false; // hang up as soon as the dial is answered
    QTimer* m_ringTimer = nullptr;
};

#pragma once

#include <QString>
#include <QtGlobal>

// When a modem that keeps failing is reset. These count as faults: no
// answer to "AT", no prompt after "AT+CMGS" (the network's refusal of a
// message is no fault of the modem's). After kFaultsBeforeStep of them in a
// row the modem's port is closed and opened again; after
// kReopensBeforeRestart reopenings the next step restarts the modem
// ("AT+CFUN=1,1", when it offers that). Each cycle after the first waits
// longer before its first step: kFirstCycleWaitMs, doubling up to
// kMostCycleWaitMs. A message taken, or a ready modem with nothing to send,
// ends the count. Times are milliseconds on the caller's monotonic clock.
class ModemRecovery {
public:
    enum class Step { None, Reopen, Restart };
    static constexpr int kFaultsBeforeStep = 5;
    static constexpr int kReopensBeforeRestart = 3;
    static constexpr qint64 kFirstCycleWaitMs = 60 * 1000;
    static constexpr qint64 kMostCycleWaitMs = 30 * 60 * 1000;
    // A modem still away is written to the history this often, past the first cycle.
    static constexpr qint64 kRecordEveryMs = 60 * 60 * 1000;

    // One more fault: the step now due, if any.
    Step fault(qint64 nowMs);
    void worked();
    // Whether the step just taken is worth a history entry: every step of
    // the first cycle, then one an hour.
    bool worthRecording(qint64 nowMs);

    // Steps taken since the modem last worked, this one included.
    int steps() const { return m_steps; }
    // For the history, in Thai: "รีเซ็ตโมเด็ม ครั้งที่ 2 (เปิดพอร์ตใหม่)";
    // shown: in the desk's language, for the status bar.
    QString text(Step step, bool shown = false) const;

    // From the answer to "AT+CFUN=?": the modem offers a restart
    // (its second parameter may be 1).
    static bool restartOffered(const QString& offered);

private:
    int m_faults = 0;
    int m_reopens = 0;
    int m_steps = 0;
    int m_cycles = 0; // restarts since the modem last worked
    qint64 m_nextCycleAtMs = 0;
    qint64 m_cycleWaitMs = kFirstCycleWaitMs;
    qint64 m_lastRecordedMs = -1;
};

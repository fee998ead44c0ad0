#pragma once

#include <QString>

// When a modem that keeps failing is reset. These count as faults: no
// answer to "AT", no prompt after "AT+CMGS", a message the network refused.
// After kFaultsBeforeStep of them in a row the modem's port is closed and
// opened again; after kReopensBeforeRestart reopenings the next step
// restarts the modem ("AT+CFUN=1,1", when it offers that). A message taken,
// or a ready modem with nothing to send, ends the count.
class ModemRecovery {
public:
    enum class Step { None, Reopen, Restart };
    static constexpr int kFaultsBeforeStep = 5;
    static constexpr int kReopensBeforeRestart = 3;

    // One more fault: the step now due, if any.
    Step fault();
    void worked();

    // Steps taken since the modem last worked, this one included.
    int steps() const { return m_steps; }
    // For the status bar and the history: "รีเซ็ตโมเด็ม ครั้งที่ 2 (เปิดพอร์ตใหม่)".
    QString text(Step step) const;

    // From the answer to "AT+CFUN=?": the modem offers a restart
    // (its second parameter may be 1).
    static bool restartOffered(const QString& offered);

private:
    int m_faults = 0;
    int m_reopens = 0;
    int m_steps = 0;
};

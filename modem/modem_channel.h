#pragma once

#include "modem/modem_exchange.h"
#include "modem/modem_recovery.h"
#include "modem/modem_status.h"
#include "serial/port_map.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class SerialLine;

// The modem's line as every job of the sender uses it: the serial port on
// port 2, one exchange at a time, whether the next attempt must wake the
// modem first, the faults it has shown in a row (and the reset step they
// make due), and what the sender knows of the modem: its status and what
// the readiness check set up. It lives on the alarm thread, with the sender.
class ModemChannel : public QObject {
    Q_OBJECT
public:
    // Which of the three answer timers limits a wait: they keep the names
    // the station's design gave them.
    enum class Wait { Command, Prompt, Submit };

    // What the readiness check set up: whether the modem passes status
    // reports on (and waits for "AT+CNMA" after each), and the storage
    // chosen for reading ("AT+CPMS"; empty when the check chose none) and
    // the one the modem reads from now.
    struct Setup {
        bool reportsOn = false;
        bool reportAckNeeded = false;
        QString chosenStorage;
        QString readStorage;
    };

    explicit ModemChannel(const PortMap& ports, QObject* parent = nullptr);

    // A line that works stays open, so that no status report is lost between
    // exchanges; one that failed is opened afresh, for a modem plugged in again.
    void open();
    void close();
    bool isOpen() const;
    QString lastError() const;
    // Brings a modem in text entry back to commands.
    void escape();
    // Bytes that need no answer ("ATH" as the program stops).
    void write(const QByteArray& bytes);

    // One command and its answer, which comes as answered(), possibly at
    // once (a line that is not open answers nothing, at once): the caller
    // is in its state before it asks.
    void ask(const QString& command, int limitMs, Wait wait = Wait::Command, bool prompt = false,
             ModemExchange::Limit limit = ModemExchange::Limit::WholeAnswer);
    void askBytes(const QByteArray& bytes, const QString& echo, int limitMs, Wait wait, bool prompt = false);
    void cancel();
    // Time left of the answer awaited; 0 when none is.
    int msLeft() const;

    // Escape and "AT" before the next attempt: after a start, a silence, a
    // receipt without its OK.
    bool wakeUpNeeded() const { return m_wakeUpNeeded; }
    void setWakeUpNeeded(bool needed) { m_wakeUpNeeded = needed; }

    // A modem that keeps failing is reset (ModemRecovery).
    void countFault();
    // A message taken, or a ready modem with nothing to send.
    void worked();
    ModemRecovery::Step takeStepDue() { return std::exchange(m_stepDue, ModemRecovery::Step::None); }
    ModemRecovery& recovery() { return m_recovery; }

    const ModemStatus& status() const { return m_status; }
    // Tells statusChanged() with what it was before.
    void setStatus(const ModemStatus& status);
    Setup& setup() { return m_setup; }

    // The monotonic clock every job of the sender counts on.
    qint64 now() const { return m_clock.elapsed(); }

    static QByteArray command(const QString& text);

Q_SIGNALS:
    void answered(const ModemExchange::Answer& answer);
    void statusReportArrived(const QString& pdu);
    void storedAnnounced(const QString& storage, int index);
    // A receipt or refusal that no command of this run waited for.
    void strayAnswer();
    // A command went and its answer is awaited: the seconds left are news.
    void asked();
    void statusChanged(const ModemStatus& status, const ModemStatus& previous);

private:
    QTimer* timerFor(Wait wait) const;

    SerialLine* m_line = nullptr;
    ModemExchange* m_exchange = nullptr;
    QTimer* m_answerTimers[3] = {};
    bool m_wakeUpNeeded = true;
    ModemRecovery m_recovery;
    ModemRecovery::Step m_stepDue = ModemRecovery::Step::None;
    ModemStatus m_status;
    Setup m_setup;
    QElapsedTimer m_clock;
};

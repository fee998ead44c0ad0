#pragma once

#include <QDateTime>
#include <QString>

// What a readiness check learnt of the modem (3GPP TS 27.007): whether it
// answers, the SIM, the network registration and the signal.
struct ModemStatus {
    enum class State {
        Unknown,       // not checked yet
        Ready,
        NoAnswer,      // nothing answers on the modem port
        NoSim,         // +CME ERROR: 10
        PinNeeded,     // +CPIN: SIM PIN, SIM PUK, ...
        NotRegistered, // +CREG: n,0 or 4
        Searching,     // +CREG: n,2
        Denied,        // +CREG: n,3
        NoSignal,      // +CSQ: 99 or 0
        Failed,        // an answer that fits none of the above
    };

    State state = State::Unknown;
    int signal = -1; // 0..31 from +CSQ
    bool roaming = false;
    QDateTime checkedAt;
    QString words; // what the modem said, for the record
    // Whether the modem passes status reports on; only known once checked.
    bool reportsOffered = true;
    // Since when the signal has been very weak (CSQ 9 or less); invalid
    // while it is better.
    QDateTime weakSince;
    // The network refused the last messages (three, to two numbers or more):
    // a SIM without credit, or a wrong service centre. Ends with the next
    // message taken.
    bool networkRefuses = false;
    QString refusalWords;  // the modem's, for the last refusal
    QString serviceCentre; // from AT+CSCA?, as the modem gave it
    // The latest step of a reset, while the modem has not worked since.
    QString recovery;
    QString shownRecovery; // the same in the desk's language

    static constexpr int kWeakSignal = 9;
    static constexpr int kWeakForSecs = 10 * 60;

    bool isReady() const { return state == State::Ready; }
    // The state's name on the desks' socket ("ready", "no answer", ...),
    // and back; Unknown for a name it does not know.
    static QString nameOf(State state);
    static State stateNamed(const QString& name);
    // Ready, and nothing the operator should look at: green.
    bool isGood(const QDateTime& now = QDateTime::currentDateTime()) const;
    // The operator's words for it, in Thai: as the history, an SMS and the
    // command line keep them. The shown forms are in the desk's language.
    QString text() const { return describe(false); }
    QString shownText() const { return describe(true); }
    // The signal in words, with its level in dBm: "ดี (-77 dBm)".
    static QString signalText(int csq, bool shown = false);
    // For a modem whose messages the network refuses: what to check.
    QString refusalHint(bool shown = false) const;
    // Said once when a ready modem passes no status reports on.
    static QString reportsNote(bool shown = false);
    QString describe(bool shown) const;

    // Readings of one command's answer: the state it shows, or Ready when it
    // is as it should be.
    static State fromPin(const QString& words, bool answered);
    static State fromRegistration(const QString& words, bool* roaming);
    static State fromSignal(const QString& words, int* signal);
    // A refused send whose reason is the modem's own state (no SIM, a PIN,
    // no network), not the network's answer to the message: the state it
    // shows, else Ready.
    static State fromSendError(const QString& words);
};

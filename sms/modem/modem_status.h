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

    bool isReady() const { return state == State::Ready; }
    // The operator's words for it, in Thai.
    QString text() const;

    // Readings of one command's answer: the state it shows, or Ready when it
    // is as it should be.
    static State fromPin(const QString& words, bool answered);
    static State fromRegistration(const QString& words, bool* roaming);
    static State fromSignal(const QString& words, int* signal);
};

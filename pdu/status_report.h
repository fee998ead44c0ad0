#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// An SMS-STATUS-REPORT PDU as a modem passes it on ("+CDS: n" and the PDU,
// or "AT+CMGR" of a stored one, 3GPP TS 23.040 9.2.2.3): which message it
// reports on, by its message reference and recipient, and what became of it.
struct StatusReport {
    enum class Outcome { Delivered, Pending, Failed };

    int reference = 0;         // TP-MR, as "+CMGS: n" gave it
    QString recipient;         // TP-RA, "+" in front of an international number
    QDateTime centreTime;      // TP-SCTS: when the centre took the message
    QDateTime dischargeTime;   // TP-DT: when it was delivered, or failed
    int status = 0;            // TP-ST

    Outcome outcome() const;

    // The report in the PDU's hexadecimal text, service-centre address
    // first; nothing when it is not a status report or is cut short.
    static std::optional<StatusReport> decode(const QString& hex);

    // The digits that name a number whatever its form: 0812345678 and
    // +66812345678 give the same.
    static QString numberKey(const QString& number);
};

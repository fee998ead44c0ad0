#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// An SMS-DELIVER PDU, a message that reached the modem (3GPP TS 23.040
// 9.2.2.1), as "AT+CMGR" or "AT+CMGL" give it in PDU mode: who sent it,
// when the service centre took it, its text, and which part it is of a
// concatenated message.
struct DeliverPdu {
    // One part of a concatenated message (an 8- or 16-bit reference).
    struct Part {
        int reference = 0;
        int count = 0;
        int number = 0;
    };

    QString originator;          // "+" and digits, digits, or the sender's name
    bool namedOriginator = false; // alphanumeric: a network's or a service's notice
    QDateTime centreTime;         // TP-SCTS with its zone
    QString text;                 // UCS2 as UTF-16, so that a surrogate pair stays whole
    std::optional<Part> part;

    // The message in the PDU's hexadecimal text, service-centre address
    // first; nothing when it is no SMS-DELIVER or is cut short.
    static std::optional<DeliverPdu> decode(const QString& hex);
};

// What a PDU that the modem stored is: a message, a status report, or
// something else; read from its first octet after the service centre.
enum class StoredPduKind { Deliver, StatusReport, Other };
StoredPduKind storedPduKind(const QString& hex);

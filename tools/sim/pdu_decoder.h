#pragma once

#include <QString>
#include <gammu.h>

// An SMS-SUBMIT PDU read back by libgammu, a decoder written elsewhere, so
// that what the program sends is checked by a second opinion.
struct DecodedSms {
    bool ok = false;
    QString error;
    QString number;
    int numberType = 0;  // type of address octet, e.g. 0x81
    QString coding;      // "gsm7", "ucs2" or "other"
    QString text;
    int reference = -1;  // concatenation: reference, part number, part count
    int partNumber = 0;
    int partCount = 0;
    bool statusReportRequested = false; // TP-SRR
};

DecodedSms decodeSubmitPdu(const QString& hex);

// The whole PDU read by libgammu into sms; false with error set otherwise.
bool decodeWithGammu(const QString& hex, GSM_SMSMessage* sms, QString* error);
// libgammu's text: UCS-2, big-endian, ended by two zero bytes.
QString fromGammuUnicode(const unsigned char* text);

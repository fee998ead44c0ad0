#pragma once

#include <QString>
#include <QVector>

// The room's alert as SMS-SUBMIT PDU text for "AT+CMGS" in PDU mode. A text
// that the GSM default alphabet (with its extension table) holds goes as 7-bit
// data; any other text, Thai among them, as UCS2. A text too long for one SMS
// becomes a concatenated SMS of several PDUs.
namespace SubmitPdu {

enum class Coding { Gsm7Bit, Ucs2 };

struct Part {
    QString pdu;            // the whole PDU as hexadecimal text
    QString userDataLength; // TP-UDL, two uppercase hexadecimal digits
    QString userData;       // TP-UD, uppercase hexadecimal digits
    int commandLength = 0;  // the length that "AT+CMGS=" announces
};

struct Message {
    Coding coding = Coding::Gsm7Bit;
    QVector<Part> parts;
};

constexpr int kSingleGsmSeptets = 160;
constexpr int kSingleUcs2Units = 70;
constexpr int kPartGsmSeptets = 153;
constexpr int kPartUcs2Units = 67;

Coding codingFor(const QString& text);

// The number's characters with each pair swapped: 0123456789 gives 1032547698.
QString swapDigitPairs(const QString& number);

// reference tells the parts of this message from those of another; it is
// only used when the text needs more than one SMS. statusReport asks the
// network to report each part's delivery (TP-SRR).
Message encode(const QString& number, const QString& text, quint8 reference,
               bool statusReport = false);

// A different reference for each message the program sends.
quint8 nextReference();

} // namespace SubmitPdu

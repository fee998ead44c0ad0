/*
 * Decodes the hex text of an SMS PDU by way of libgammu. decodeWithGammu turns the hex into octets
 * and lets the library fill a GSM_SMSMessage; decodeSubmitPdu copies number, text, coding and part
 * numbers from it, and takes the report request and address type from the octets themselves. Any
 * failure leaves ok false, with the reason in error.
 */
#include "pdu_decoder.h"

#include <QByteArray>
#include <gammu.h>

QString fromGammuUnicode(const unsigned char* text)
{
    QString out;
    // Both bytes must be zero to end the text: "A" is 00 41, so one zero byte is ordinary.
    for (int i = 0; text[i] != 0 || text[i + 1] != 0; i += 2)
        out.append(QChar(char16_t((text[i] << 8) | text[i + 1])));
    return out;
}

bool decodeWithGammu(const QString& hex, GSM_SMSMessage* sms, QString* error)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    *sms = GSM_SMSMessage{};
    size_t end = 0;
    const GSM_Error status =
        GSM_DecodePDUFrame(nullptr, sms, reinterpret_cast<const unsigned char*>(bytes.constData()),
                           size_t(bytes.size()), &end, TRUE);
    if (status != ERR_NONE) {
        *error = QString::fromLatin1(GSM_ErrorString(status));
        return false;
    }
    // A decoded frame must use up the whole input; octets left over count as an error.
    if (end != size_t(bytes.size())) {
        *error = QStringLiteral("%1 bytes after the end of the PDU").arg(bytes.size() - int(end));
        return false;
    }
    return true;
}

DecodedSms decodeSubmitPdu(const QString& hex)
{
    DecodedSms result;
    GSM_SMSMessage sms;
    if (!decodeWithGammu(hex, &sms, &result.error))
        return result;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    result.ok = true;
    // After the service centre's address (empty when the modem's own is used).
    const int first = 1 + quint8(bytes.at(0));
    // With octets 00 21 05 0A 81, the empty centre address makes first 1: the flag is read from 21
    // and the type from index 4, 81.
    result.statusReportRequested = (quint8(bytes.at(first)) & 0x20) != 0;
    result.number = fromGammuUnicode(sms.Number);
    // Type of address: after the first octet, TP-MR and the address length.
    result.numberType = quint8(bytes.at(first + 3));
    switch (sms.Coding) {
    case SMS_Coding_Default_No_Compression: result.coding = QStringLiteral("gsm7"); break;
    case SMS_Coding_Unicode_No_Compression: result.coding = QStringLiteral("ucs2"); break;
    default: result.coding = QStringLiteral("other"); break;
    }
    result.text = fromGammuUnicode(sms.Text);
    // Without a user data header reference stays -1 and partCount 0, by which readers know a
    // single message.
    if (sms.UDH.Type != UDH_NoUDH) {
        result.reference = sms.UDH.ID8bit;
        result.partNumber = sms.UDH.PartNumber;
        result.partCount = sms.UDH.AllParts;
    }
    return result;
}

/*
 * Writes status report PDUs as hex and reads them back. build joins the fields from PduFields by
 * hand, while decode relies on libgammu, so the two share no encoding code.
 */
#include "status_report_pdu.h"

#include "pdu_decoder.h"
#include "pdu_fields.h"

#include <QByteArray>
#include <gammu.h>

namespace StatusReportPdu {

using namespace PduFields;

// The octets carry no field names; the order of these appends alone tells a decoder which is
// which.
QString build(int reference, const QString& recipient, int status, const QDateTime& centreTime,
              const QDateTime& dischargeTime)
{
    QByteArray pdu = address(kServiceCentre, true);
    pdu.append(char(0x06)); // SMS-STATUS-REPORT, no more messages waiting
    // The reference has one octet, so 300 is sent as 2C, 44.
    pdu.append(char(reference & 0xFF));
    pdu += address(recipient, false);
    pdu += timestamp(centreTime);
    pdu += timestamp(dischargeTime);
    pdu.append(char(status));
    return QString::fromLatin1(pdu.toHex().toUpper());
}

Decoded decode(const QString& hex)
{
    Decoded result;
    GSM_SMSMessage sms;
    if (!decodeWithGammu(hex, &sms, &result.error))
        return result;
    // decodeWithGammu takes other kinds of PDU as well, so the kind is checked before ok is set.
    if (sms.PDU != SMS_Status_Report) {
        result.error = QStringLiteral("not a status report");
        return result;
    }
    result.ok = true;
    result.reference = sms.MessageReference;
    result.recipient = fromGammuUnicode(sms.Number);
    result.status = sms.DeliveryStatus;
    return result;
}

} // namespace StatusReportPdu

#include "status_report_pdu.h"

#include "pdu_decoder.h"

#include <QByteArray>
#include <gammu.h>

namespace StatusReportPdu {

namespace {

const QString kServiceCentre = QStringLiteral("+66890000000");

QByteArray semiOctets(const QString& digits)
{
    QByteArray bytes;
    for (int i = 0; i < digits.size(); i += 2) {
        const int low = digits.at(i).digitValue();
        const int high = i + 1 < digits.size() ? digits.at(i + 1).digitValue() : 0xF;
        bytes.append(char((high << 4) | low));
    }
    return bytes;
}

QByteArray address(const QString& number, bool lengthInOctets)
{
    const bool international = number.startsWith(QLatin1Char('+'));
    const QString digits = international ? number.mid(1) : number;
    const QByteArray packed = semiOctets(digits);
    QByteArray bytes;
    bytes.append(char(lengthInOctets ? packed.size() + 1 : digits.size()));
    bytes.append(char(international ? 0x91 : 0x81));
    return bytes + packed;
}

QByteArray timestamp(const QDateTime& time)
{
    const int quarters = time.offsetFromUtc() / (15 * 60);
    const QString digits = time.toString(QStringLiteral("yyMMddHHmmss")) +
                           QString::number(std::abs(quarters)).rightJustified(2, QLatin1Char('0'));
    QByteArray bytes = semiOctets(digits);
    if (quarters < 0)
        bytes[6] = char(bytes.at(6) | 0x08);
    return bytes;
}

} // namespace

QString build(int reference, const QString& recipient, int status, const QDateTime& centreTime,
              const QDateTime& dischargeTime)
{
    QByteArray pdu = address(kServiceCentre, true);
    pdu.append(char(0x06)); // SMS-STATUS-REPORT, no more messages waiting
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

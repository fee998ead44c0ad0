/*
 * Encodes the single fields of a PDU as octets, for callers to join in the order the PDU wants.
 * semiOctets is the base of address and timestamp; namedAddress packs septets instead.
 */
#include "pdu_fields.h"

#include "pdu/gsm_alphabet.h"
#include "pdu/septet_packing.h"

#include <cstdlib>

namespace PduFields {

QByteArray semiOctets(const QString& digits)
{
    QByteArray bytes;
    for (int i = 0; i < digits.size(); i += 2) {
        const int low = digits.at(i).digitValue();
        // The first digit goes into the low half, and an odd count is filled with F: "123" gives
        // 21 F3.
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
    // For the 11 digits of "+66890000000" the length is 7 in octets (type and 6 packed), otherwise
    // 11.
    bytes.append(char(lengthInOctets ? packed.size() + 1 : digits.size()));
    bytes.append(char(international ? 0x91 : 0x81));
    return bytes + packed;
}

QByteArray namedAddress(const QString& name)
{
    const QVector<quint8> septets = GsmAlphabet::toSeptets(name);
    const QByteArray packed = packSeptets(septets);
    QByteArray bytes;
    // Rounded up: 5 septets are 35 bits, so 9 semi-octets.
    bytes.append(char((septets.size() * 7 + 3) / 4)); // semi-octets that carry it
    bytes.append(char(0xD0));
    return bytes + packed;
}

QByteArray timestamp(const QDateTime& time)
{
    // The offset counts in quarter hours: UTC+7 is 28, sent as 82. The sign is bit 3 of octet 6,
    // so UTC-5, 20 quarters, becomes 02 and then 0A.
    const int quarters = time.offsetFromUtc() / (15 * 60);
    const QString digits = time.toString(QStringLiteral("yyMMddHHmmss")) +
                           QString::number(std::abs(quarters)).rightJustified(2, QLatin1Char('0'));
    QByteArray bytes = semiOctets(digits);
    if (quarters < 0)
        bytes[6] = char(bytes.at(6) | 0x08);
    return bytes;
}

} // namespace PduFields

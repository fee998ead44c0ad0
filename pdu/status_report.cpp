/*
 * Decodes a status report by walking one offset through the octets, checking before each group of
 * fields that enough are left. Fields of variable length come first, so each position depends on
 * the lengths read before it.
 */
#include "pdu/status_report.h"

#include "pdu/number_key.h"
#include "pdu/semi_octets.h"

#include <QByteArray>

namespace {
constexpr quint8 kMessageTypeMask = 0x03;
constexpr quint8 kStatusReportType = 0x02;
} // namespace

StatusReport::Outcome StatusReport::outcome() const
{
    // The ranges are tested in ascending order: 0x00 to 0x1F delivered, 0x20 to 0x3F pending, the
    // rest failed.
    if (status < 0x20)
        return Outcome::Delivered; // received, forwarded or replaced
    if (status < 0x40)
        return Outcome::Pending; // the centre is still trying
    return Outcome::Failed;
}

std::optional<StatusReport> StatusReport::decode(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    int at = 0;
    const auto has = [&](int count) { return at + count <= bytes.size(); };
    if (!has(1))
        return std::nullopt;
    // The first octet counts the address octets after it; 0 means none, and the report starts at
    // octet 1.
    at += 1 + quint8(bytes.at(0)); // the service centre's address
    if (!has(3) || (quint8(bytes.at(at)) & kMessageTypeMask) != kStatusReportType)
        return std::nullopt;
    StatusReport report;
    report.reference = quint8(bytes.at(at + 1));
    const int digits = quint8(bytes.at(at + 2));
    at += 3;
    // One octet for the type of number, then two digits to an octet, rounded up: 11 digits take 6.
    if (!has(1 + (digits + 1) / 2))
        return std::nullopt;
    const quint8 type = quint8(bytes.at(at));
    report.recipient = SemiOctets::number(bytes, at + 1, digits);
    if (type == SemiOctets::kInternationalNumber)
        report.recipient.prepend(QLatin1Char('+'));
    at += 1 + (digits + 1) / 2;
    if (!has(2 * SemiOctets::kTimestampOctets + 1))
        return std::nullopt;
    report.centreTime = SemiOctets::timestamp(bytes, at);
    report.dischargeTime = SemiOctets::timestamp(bytes, at + SemiOctets::kTimestampOctets);
    report.status = quint8(bytes.at(at + 2 * SemiOctets::kTimestampOctets));
    return report;
}

// The leading :: picks the free function; without it the method would call itself.
QString StatusReport::numberKey(const QString& number) { return ::numberKey(number); }

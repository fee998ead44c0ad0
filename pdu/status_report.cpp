#include "pdu/status_report.h"

#include "pdu/number_key.h"

#include <QByteArray>


namespace {

constexpr int kTimestampOctets = 7;
constexpr quint8 kMessageTypeMask = 0x03;
constexpr quint8 kStatusReportType = 0x02;
constexpr quint8 kInternationalNumber = 0x91;

// A semi-octet pair: the low nibble is the first digit.
int swappedDigits(quint8 octet) { return (octet & 0x0F) * 10 + (octet >> 4); }

QDateTime timestamp(const QByteArray& bytes, int at)
{
    const auto octet = [&](int i) { return quint8(bytes.at(at + i)); };
    const QDate date(2000 + swappedDigits(octet(0)), swappedDigits(octet(1)), swappedDigits(octet(2)));
    const QTime time(swappedDigits(octet(3)), swappedDigits(octet(4)), swappedDigits(octet(5)));
    // Quarter hours from UTC; bit 3 of the first digit is the sign.
    const quint8 zone = octet(6);
    const int quarters = (zone & 0x07) * 10 + (zone >> 4);
    const int offsetSeconds = (zone & 0x08 ? -quarters : quarters) * 15 * 60;
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

QString semiOctetNumber(const QByteArray& bytes, int at, int digits)
{
    QString number;
    for (int i = 0; i < digits; ++i) {
        const quint8 octet = quint8(bytes.at(at + i / 2));
        const int digit = i % 2 == 0 ? octet & 0x0F : octet >> 4;
        number += QChar(digit < 10 ? '0' + digit : '*');
    }
    return number;
}

} // namespace

StatusReport::Outcome StatusReport::outcome() const
{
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
    at += 1 + quint8(bytes.at(0)); // the service centre's address
    if (!has(3) || (quint8(bytes.at(at)) & kMessageTypeMask) != kStatusReportType)
        return std::nullopt;
    StatusReport report;
    report.reference = quint8(bytes.at(at + 1));
    const int digits = quint8(bytes.at(at + 2));
    at += 3;
    if (!has(1 + (digits + 1) / 2))
        return std::nullopt;
    const quint8 type = quint8(bytes.at(at));
    report.recipient = semiOctetNumber(bytes, at + 1, digits);
    if (type == kInternationalNumber)
        report.recipient.prepend(QLatin1Char('+'));
    at += 1 + (digits + 1) / 2;
    if (!has(2 * kTimestampOctets + 1))
        return std::nullopt;
    report.centreTime = timestamp(bytes, at);
    report.dischargeTime = timestamp(bytes, at + kTimestampOctets);
    report.status = quint8(bytes.at(at + 2 * kTimestampOctets));
    return report;
}

QString StatusReport::numberKey(const QString& number) { return ::numberKey(number); }

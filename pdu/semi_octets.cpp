/*
 * Reads digits and time stamps from octets whose nibbles are swapped. The caller checks beforehand
 * that the octets are there.
 */
#include "pdu/semi_octets.h"

namespace SemiOctets {

namespace {
// A semi-octet pair: the low nibble is the first digit.
int swappedDigits(quint8 octet) { return (octet & 0x0F) * 10 + (octet >> 4); }
} // namespace

QString number(const QByteArray& bytes, int at, int digits)
{
    QString text;
    for (int i = 0; i < digits; ++i) {
        // Two digits share an octet: digits 0 and 1 both come from bytes[at], digit 2 from the
        // next.
        const quint8 octet = quint8(bytes.at(at + i / 2));
        const int digit = i % 2 == 0 ? octet & 0x0F : octet >> 4;
        text += QChar(digit < 10 ? '0' + digit : '*');
    }
    return text;
}

QDateTime timestamp(const QByteArray& bytes, int at)
{
    const auto octet = [&](int i) { return quint8(bytes.at(at + i)); };
    const QDate date(2000 + swappedDigits(octet(0)), swappedDigits(octet(1)), swappedDigits(octet(2)));
    const QTime time(swappedDigits(octet(3)), swappedDigits(octet(4)), swappedDigits(octet(5)));
    const quint8 zone = octet(6);
    // Zone 0x82 has first digit 2 and second 8: 28 quarters, or 25200 seconds, +07:00.
    const int quarters = (zone & 0x07) * 10 + (zone >> 4);
    const int offsetSeconds = (zone & 0x08 ? -quarters : quarters) * 15 * 60;
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

} // namespace SemiOctets

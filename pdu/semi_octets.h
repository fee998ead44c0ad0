#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The semi-octet fields of 3GPP TS 23.040: addresses and time stamps, each
// octet holding two decimal digits, the first in its low nibble.
namespace SemiOctets {

constexpr int kTimestampOctets = 7;
constexpr quint8 kInternationalNumber = 0x91;

// digits semi-octets from bytes[at]; a nibble that is no digit reads '*'.
QString number(const QByteArray& bytes, int at, int digits);

// TP-SCTS or TP-DT at bytes[at]: local time with its zone, in quarter hours
// (bit 3 of the zone's first digit is its sign).
QDateTime timestamp(const QByteArray& bytes, int at);

} // namespace SemiOctets

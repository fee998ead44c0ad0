#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The fields that the simulator's network builds PDUs of (3GPP TS 23.040):
// semi-octet digits, addresses and time stamps.
namespace PduFields {

// The service centre the simulated network names in what it passes on.
inline const QString kServiceCentre = QStringLiteral("+66890000000");

QByteArray semiOctets(const QString& digits);
// "+" and digits: type 91; digits: type 81. lengthInOctets: the service
// centre's form; otherwise the length counts digits.
QByteArray address(const QString& number, bool lengthInOctets);
// An alphanumeric originator (type D0): the name in packed GSM 7-bit.
QByteArray namedAddress(const QString& name);
QByteArray timestamp(const QDateTime& time);

} // namespace PduFields

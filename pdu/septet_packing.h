#pragma once

#include <QByteArray>
#include <QVector>

// GSM 7-bit packing: septets laid down least significant bit first, the
// first septet in the lowest bits of the first octet. fillBits zero bits come
// first, so that septets after a user-data header start on a septet boundary.
QByteArray packSeptets(const QVector<quint8>& septets, int fillBits = 0);

// The reverse: count septets from octets, after fillBits bits.
QVector<quint8> unpackSeptets(const QByteArray& octets, int fillBits, int count);

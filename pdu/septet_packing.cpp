/*
 * Packs 7-bit values into octets and back, one bit at a time, with a running bit position that
 * starts after the fill bits.
 */
#include "pdu/septet_packing.h"

QByteArray packSeptets(const QVector<quint8>& septets, int fillBits)
{
    const int totalBits = fillBits + 7 * septets.size();
    // Rounds up to whole octets: 8 septets are 56 bits and fit 7 octets, 9 need 8. Bits left over
    // stay zero.
    QByteArray octets((totalBits + 7) / 8, '\0');
    int bit = fillBits;
    for (const quint8 septet : septets) {
        for (int i = 0; i < 7; ++i, ++bit) {
            if (septet & (1 << i))
                octets[bit / 8] = char(quint8(octets[bit / 8]) | (1 << (bit % 8)));
        }
    }
    return octets;
}

QVector<quint8> unpackSeptets(const QByteArray& octets, int fillBits, int count)
{
    QVector<quint8> septets;
    septets.reserve(count);
    int bit = fillBits;
    // Stops early when fewer than seven bits remain, so the result can be shorter than count.
    for (int n = 0; n < count && (bit + 7) <= octets.size() * 8; ++n) {
        quint8 septet = 0;
        for (int i = 0; i < 7; ++i, ++bit) {
            if (quint8(octets.at(bit / 8)) & (1 << (bit % 8)))
                septet |= quint8(1 << i);
        }
        septets.append(septet);
    }
    return septets;
}

#include "pdu/septet_packing.h"

QByteArray packSeptets(const QVector<quint8>& septets, int fillBits)
{
    const int totalBits = fillBits + 7 * septets.size();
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

/*
 * Turns a PDU's hexadecimal text into a message, or into just its kind. Decoding moves one offset
 * through the octets in their fixed order: service centre, first octet, sender, coding, time,
 * length, user data. Before each stretch is read its size is checked, and a short PDU gives
 * nothing rather than half a message. The coding found on the way decides how the user data is
 * measured and read, and an optional header in front of the text yields the part number.
 */
#include "pdu/deliver_pdu.h"

#include "pdu/gsm_alphabet.h"
#include "pdu/semi_octets.h"
#include "pdu/septet_packing.h"

#include <QByteArray>

namespace {

constexpr quint8 kMessageTypeMask = 0x03;
constexpr quint8 kDeliverType = 0x00;
constexpr quint8 kStatusReportType = 0x02;
constexpr quint8 kUserDataHeaderFollows = 0x40;
constexpr quint8 kTypeOfNumberMask = 0x70;
constexpr quint8 kAlphanumeric = 0x50;
constexpr quint8 kConcatenated8Bit = 0x00;
constexpr quint8 kConcatenated16Bit = 0x08;

enum class Coding { Gsm7Bit, EightBit, Ucs2 };

// TP-DCS, 3GPP TS 23.038 4: the general groups and those of message
// waiting and data coding.
Coding codingOf(quint8 dcs)
{
    const quint8 group = dcs & 0xF0;
    // Bits 2 and 3 choose the alphabet: 0x08 and 0x18 are both UCS2, 0x04 is 8-bit. The value 0x0C
    // matches neither and is read as 7-bit.
    if (group < 0x80) // general data coding, compressed or not, marked for deletion or not
        return (dcs & 0x0C) == 0x08 ? Coding::Ucs2 : (dcs & 0x0C) == 0x04 ? Coding::EightBit : Coding::Gsm7Bit;
    if (group == 0xE0)
        return Coding::Ucs2;
    if (group == 0xF0)
        return dcs & 0x04 ? Coding::EightBit : Coding::Gsm7Bit;
    return Coding::Gsm7Bit; // message waiting, discard or store
}

// Walks the header's elements, each an id, a length and that many octets, and returns the first
// concatenation element. The part's numbers are not checked here; ConcatenatedMessages::add does
// that.
std::optional<DeliverPdu::Part> partIn(const QByteArray& header)
{
    for (int at = 0; at + 2 <= header.size();) {
        const quint8 id = quint8(header.at(at));
        const int length = quint8(header.at(at + 1));
        const QByteArray value = header.mid(at + 2, length);
        // A length that runs past the header ends the search, and the message is then treated as
        // having no part.
        if (value.size() < length)
            break;
        if (id == kConcatenated8Bit && length == 3)
            return DeliverPdu::Part{quint8(value.at(0)), quint8(value.at(1)), quint8(value.at(2))};
        // The high octet of the reference comes first: 0x01 0x02 gives 258.
        if (id == kConcatenated16Bit && length == 4)
            return DeliverPdu::Part{(quint8(value.at(0)) << 8) | quint8(value.at(1)), quint8(value.at(2)),
                                    quint8(value.at(3))};
        // Elements of other kinds are stepped over. The step is at least 2, so the loop ends even
        // with zero lengths.
        at += 2 + length;
    }
    return std::nullopt;
}

QString fromUtf16BigEndian(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // Two octets make one unit, 0x0E 0x01 giving "ก"; an odd octet at the end is dropped.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((quint8(bytes.at(i)) << 8) | quint8(bytes.at(i + 1))));
    return text;
}

// The bytes must not be empty. The first octet says how many address octets follow, so 0x07 puts
// the result at offset 8. If nothing is there, 0xFF is returned, whose type bits match neither a
// message nor a status report.
quint8 firstOctetOf(const QByteArray& bytes, int* at)
{
    *at = 1 + quint8(bytes.at(0)); // the service centre's address
    return *at < bytes.size() ? quint8(bytes.at(*at)) : 0xFF;
}

} // namespace

std::optional<DeliverPdu> DeliverPdu::decode(const QString& hex)
{
    // fromHex skips characters that are not hexadecimal digits, so stray text does not fail here
    // but may leave too few octets for the checks below.
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    if (bytes.isEmpty())
        return std::nullopt;
    int at = 0;
    const quint8 first = firstOctetOf(bytes, &at);
    // Captures at by reference, so each call measures from where the reading has got to.
    const auto has = [&](int count) { return at + count <= bytes.size(); };
    if (!has(3) || (first & kMessageTypeMask) != kDeliverType)
        return std::nullopt;
    DeliverPdu pdu;
    const int digits = quint8(bytes.at(at + 1));
    const quint8 type = quint8(bytes.at(at + 2));
    at += 3;
    // Two digits share an octet and an odd count is rounded up: 11 digits take 6 octets.
    const int addressOctets = (digits + 1) / 2;
    if (!has(addressOctets))
        return std::nullopt;
    if ((type & kTypeOfNumberMask) == kAlphanumeric) {
        pdu.namedOriginator = true;
        // The length counts half-octets for a name as well: 14 of them are 56 bits, which hold 8
        // septets.
        pdu.originator = GsmAlphabet::fromSeptets(unpackSeptets(bytes.mid(at, addressOctets), 0, digits * 4 / 7));
    } else {
        pdu.originator = SemiOctets::number(bytes, at, digits);
        if (type == SemiOctets::kInternationalNumber)
            pdu.originator.prepend(QLatin1Char('+'));
    }
    at += addressOctets;
    // Covers the protocol and coding octets, the timestamp and the length octet, so the reads down
    // to userDataLength need no further check.
    if (!has(2 + SemiOctets::kTimestampOctets + 1))
        return std::nullopt;
    const Coding coding = codingOf(quint8(bytes.at(at + 1))); // after TP-PID
    at += 2;
    pdu.centreTime = SemiOctets::timestamp(bytes, at);
    at += SemiOctets::kTimestampOctets;
    const int userDataLength = quint8(bytes.at(at++));
    const QByteArray userData = bytes.mid(at);

    int headerOctets = 0;
    if (first & kUserDataHeaderFollows) {
        if (userData.isEmpty())
            return std::nullopt;
        // The header's length octet does not count itself, hence the 1.
        headerOctets = 1 + quint8(userData.at(0));
        if (userData.size() < headerOctets)
            return std::nullopt;
        pdu.part = partIn(userData.mid(1, headerOctets - 1));
    }
    if (coding == Coding::Gsm7Bit) {
        // The length counts septets, the header's included; the text starts
        // on the septet boundary after it.
        const int headerSeptets = (headerOctets * 8 + 6) / 7;
        // A header of 6 octets is 48 bits, rounded up to 7 septets with 1 fill bit; one of 7
        // octets is 56 bits, exactly 8 septets with none. Without skipping the fill, every
        // character would be read from shifted bits.
        const int fillBits = headerSeptets * 7 - headerOctets * 8;
        const int textSeptets = userDataLength - headerSeptets;
        // 160 septets need (1120 + 7) / 8 = 140 octets. A length smaller than the header is
        // refused as well.
        if (textSeptets < 0 || (userDataLength * 7 + 7) / 8 > userData.size())
            return std::nullopt;
        pdu.text = GsmAlphabet::fromSeptets(unpackSeptets(userData.mid(headerOctets), fillBits, textSeptets));
    } else {
        // Here the length counts octets, the header's included. Octets beyond it are ignored.
        if (userDataLength > userData.size() || userDataLength < headerOctets)
            return std::nullopt;
        const QByteArray octets = userData.mid(headerOctets, userDataLength - headerOctets);
        pdu.text = coding == Coding::Ucs2 ? fromUtf16BigEndian(octets) : QString::fromLatin1(octets);
    }
    return pdu;
}

// Looks only at the type bits, so a PDU reported as Deliver can still be refused by decode when it
// is cut short further on.
StoredPduKind storedPduKind(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.trimmed().toLatin1());
    if (bytes.isEmpty())
        return StoredPduKind::Other;
    int at = 0;
    const quint8 first = firstOctetOf(bytes, &at);
    // 0xFF may also be a real octet; only together with an offset past the end does it mean that
    // none followed the address.
    if (first == 0xFF && at >= bytes.size())
        return StoredPduKind::Other;
    switch (first & kMessageTypeMask) {
    case kDeliverType: return StoredPduKind::Deliver;
    case kStatusReportType: return StoredPduKind::StatusReport;
    default: return StoredPduKind::Other;
    }
}

/*
 * Turns a text into uppercase hex PDUs, one per part. build picks the coding for the whole text,
 * cuts the text to the size that coding allows, and for each piece joins the fields from head, a
 * length octet, the concatenation header when there are several pieces, and the coded text. The
 * length octet counts septets in the 7-bit branch but octets in the UCS2 branch. No state is kept
 * between calls, so the reference that ties parts together comes from the caller's options.
 */
#include "deliver_pdu_builder.h"

#include "pdu_fields.h"
#include "pdu/gsm_alphabet.h"
#include "pdu/septet_packing.h"

namespace DeliverPduBuilder {

namespace {

constexpr char kNoMoreMessages = 0x04;
constexpr char kHeaderFollows = 0x40;
constexpr int kUserDataOctets = 140;

QByteArray concatenationHeader(const Options& options, int count, int number)
{
    QByteArray header;
    if (options.sixteenBitReference) {
        // The first octet counts those that follow it: 06 here for 7 in all, 05 in the other form
        // for 6. headerOctets in build must agree with these sizes.
        header.append(char(0x06)).append(char(0x08)).append(char(0x04));
        header.append(char((options.reference >> 8) & 0xFF)).append(char(options.reference & 0xFF));
    } else {
        header.append(char(0x05)).append(char(0x00)).append(char(0x03));
        header.append(char(options.reference & 0xFF));
    }
    header.append(char(count)).append(char(number));
    return header;
}

// The text in pieces of at most perPart units (septets or UTF-16 units), or
// whole when it fits in one message. A piece may end inside a surrogate
// pair, as some phones send them.
QList<QVector<quint8>> septetPieces(const QVector<quint8>& septets, int single, int perPart)
{
    if (septets.size() <= single)
        return {septets};
    QList<QVector<quint8>> pieces;
    for (int at = 0; at < septets.size();) {
        int length = std::min(perPart, int(septets.size()) - at);
        // With perPart 153, an escape as the 153rd septet shortens the piece to 152 and opens the
        // next one. At the very end of the text there is nothing to keep it with, so it stays.
        if (septets.at(at + length - 1) == GsmAlphabet::kEscape && at + length < septets.size())
            --length; // an escape stays with the septet it changes
        pieces.append(septets.mid(at, length));
        at += length;
    }
    return pieces;
}

QList<QString> unitPieces(const QString& text, int single, int perPart)
{
    if (text.size() <= single)
        return {text};
    QList<QString> pieces;
    for (int at = 0; at < text.size(); at += perPart)
        pieces.append(text.mid(at, perPart));
    return pieces;
}

QByteArray head(const QString& originator, const Options& options, bool withHeader, char dcs)
{
    QByteArray pdu = PduFields::address(PduFields::kServiceCentre, true);
    pdu.append(char(kNoMoreMessages | (withHeader ? kHeaderFollows : 0)));
    pdu += options.namedOriginator ? PduFields::namedAddress(originator) : PduFields::address(originator, false);
    pdu.append(char(0x00)); // TP-PID
    pdu.append(dcs);
    pdu += PduFields::timestamp(options.centreTime);
    return pdu;
}

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

} // namespace

QStringList build(const QString& originator, const QString& text, const Options& options)
{
    const int headerOctets = options.sixteenBitReference ? 7 : 6;
    QStringList pdus;
    if (GsmAlphabet::holdsAll(text)) {
        // Rounds the header up to whole septets: 6 octets are 48 bits and take 7 septets, 7 octets
        // are 56 bits and take 8. That leaves 153 or 152 of the 160 septets for text.
        const int headerSeptets = (headerOctets * 8 + 6) / 7;
        const QList<QVector<quint8>> pieces =
            septetPieces(GsmAlphabet::toSeptets(text), kUserDataOctets * 8 / 7, kUserDataOctets * 8 / 7 - headerSeptets);
        for (int i = 0; i < pieces.size(); ++i) {
            const bool withHeader = pieces.size() > 1;
            QByteArray pdu = head(originator, options, withHeader, 0x00);
            if (withHeader) {
                // The text must start on a septet boundary, so the 6-octet header needs 49 - 48 =
                // 1 fill bit and the 7-octet one none.
                const int fillBits = headerSeptets * 7 - headerOctets * 8;
                pdu.append(char(headerSeptets + pieces[i].size()));
                pdu += concatenationHeader(options, int(pieces.size()), i + 1);
                pdu += packSeptets(pieces[i], fillBits);
            } else {
                pdu.append(char(pieces[i].size()));
                pdu += packSeptets(pieces[i]);
            }
            pdus.append(hex(pdu));
        }
        return pdus;
    }
    // 70 units fit in a single message; with a header it is 67, or 66 for the 7-octet header,
    // where one octet stays unused.
    const QList<QString> pieces = unitPieces(text, kUserDataOctets / 2, (kUserDataOctets - headerOctets) / 2);
    for (int i = 0; i < pieces.size(); ++i) {
        const bool withHeader = pieces.size() > 1;
        QByteArray userData = withHeader ? concatenationHeader(options, int(pieces.size()), i + 1) : QByteArray();
        // High byte first, the octet order of UCS2 in a PDU.
        for (const QChar unit : pieces[i])
            userData.append(char(unit.unicode() >> 8)).append(char(unit.unicode() & 0xFF));
        QByteArray pdu = head(originator, options, withHeader, 0x08);
        pdu.append(char(userData.size()));
        pdus.append(hex(pdu + userData));
    }
    return pdus;
}

} // namespace DeliverPduBuilder

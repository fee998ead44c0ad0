/*
 * Turns a number and a text into SMS-SUBMIT PDUs. encode() picks the coding for the whole text,
 * splits the text by that coding's limits, and has buildPart() join head, destination, coding,
 * length and user data for each piece. Only a text of several pieces gets a concatenation header,
 * and that header is why a piece holds less than a single SMS.
 */
#include "pdu/submit_pdu.h"

#include "pdu/gsm_alphabet.h"
#include "pdu/septet_packing.h"

#include <QAtomicInt>
#include <QRandomGenerator>

namespace SubmitPdu {

namespace {

// Service-centre length 00, first octet, message reference 00, ten digits,
// type of address 81 (the number is dialled as stored). The first octet is
// 11 (SMS-SUBMIT, relative validity period), 51 with a user data header;
// 20 more asks the network for a status report.
const QString kHeadSingle = QStringLiteral("0011000a81");
const QString kHeadConcatenated = QStringLiteral("0051000a81");
const QString kHeadSingleReported = QStringLiteral("0031000a81");
const QString kHeadConcatenatedReported = QStringLiteral("0071000a81");
const QString kDcsGsm = QStringLiteral("0000aa"); // PID 00, DCS 00, VP aa (4 days)
const QString kDcsUcs2 = QStringLiteral("0008aa");
constexpr int kHeaderOctets = 6; // 05 00 03 reference count number

QString hexUpper(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString twoDigitHex(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// The same reference and count go into each part of a message; number runs from 1 to count.
QByteArray concatenationHeader(quint8 reference, int count, int number)
{
    QByteArray header;
    header.append(char(0x05));
    header.append(char(0x00));
    header.append(char(0x03));
    header.append(char(reference));
    header.append(char(count));
    header.append(char(number));
    return header;
}

// Splits the text where a part is full, never inside a character's septets
// (escape pairs) or a surrogate pair.
QVector<QString> splitText(const QString& text, Coding coding)
{
    const bool gsm = coding == Coding::Gsm7Bit;
    const int singleLimit = gsm ? kSingleGsmSeptets : kSingleUcs2Units;
    const int partLimit = gsm ? kPartGsmSeptets : kPartUcs2Units;
    // What a character costs against the limit: 1 or 2 septets in the GSM alphabet, one UTF-16
    // unit in UCS2. So 159 letters and a '{' come to 161 septets and no longer fit a single SMS.
    auto weightOf = [gsm](QChar c) {
        return gsm ? int(GsmAlphabet::septetsOf(c).value_or(QVector<quint8>{}).size()) : 1;
    };

    int total = 0;
    for (const QChar c : text)
        total += weightOf(c);
    // An empty text also ends here and gives one part without text.
    if (total <= singleLimit)
        return {text};

    QVector<QString> parts;
    QString current;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A high surrogate and the unit after it move together, so both halves land in the same
        // part.
        int step = 1;
        if (!gsm && text.at(i).isHighSurrogate() && i + 1 < text.size())
            step = 2;
        int weight = 0;
        for (int k = 0; k < step; ++k)
            weight += weightOf(text.at(i + k));
        // The whole weight is tested before anything is added: with 152 septets used, a two-septet
        // '{' starts the next part and leaves this one a septet short of 153.
        if (used + weight > partLimit) {
            parts.append(current);
            current.clear();
            used = 0;
        }
        current += text.mid(i, step);
        used += weight;
        i += step - 1;
    }
    parts.append(current);
    return parts;
}

Part buildPart(const QString& destination, const QString& text, Coding coding,
               const QByteArray& header, bool statusReport)
{
    QByteArray userData = header;
    int userDataLength = 0;
    if (coding == Coding::Gsm7Bit) {
        const QVector<quint8> septets = GsmAlphabet::toSeptets(text);
        const int headerBits = header.size() * 8;
        // Pads the header to a septet boundary: 6 octets are 48 bits, 48 % 7 is 6, so one fill bit
        // follows.
        const int fillBits = header.isEmpty() ? 0 : (7 - headerBits % 7) % 7;
        userData += packSeptets(septets, fillBits);
        // With 7-bit data the length counts septets, header and fill included: 49 bits make 7, and
        // 7 + 153 gives the full 160.
        userDataLength = (headerBits + fillBits) / 7 + septets.size();
    } else {
        for (const QChar c : text) {
            // High byte first, the order UCS2 has in an SMS.
            userData.append(char(c.unicode() >> 8));
            userData.append(char(c.unicode() & 0xFF));
        }
        // With UCS2 the length counts octets: a full part has 6 + 2 * 67 = 140.
        userDataLength = userData.size();
    }

    Part part;
    part.userDataLength = twoDigitHex(userDataLength);
    part.userData = hexUpper(userData);
    const QString head = header.isEmpty() ? (statusReport ? kHeadSingleReported : kHeadSingle)
                                          : (statusReport ? kHeadConcatenatedReported : kHeadConcatenated);
    part.pdu = head + destination +
               (coding == Coding::Gsm7Bit ? kDcsGsm : kDcsUcs2) + part.userDataLength +
               part.userData;
    // Two hex digits make an octet; the service-centre length octet at the front is not counted.
    part.commandLength = part.pdu.size() / 2 - 1;
    return part;
}

} // namespace

Coding codingFor(const QString& text)
{
    return GsmAlphabet::holdsAll(text) ? Coding::Gsm7Bit : Coding::Ucs2;
}

QString swapDigitPairs(const QString& number)
{
    QString swapped;
    // Works on whole pairs. The heads announce ten digits, so encode() needs a number of exactly
    // ten.
    for (int i = 0; i + 1 < number.size(); i += 2) {
        swapped += number.at(i + 1);
        swapped += number.at(i);
    }
    return swapped;
}

Message encode(const QString& number, const QString& text, quint8 reference, bool statusReport)
{
    Message message;
    message.coding = codingFor(text);
    const QString destination = swapDigitPairs(number);
    const QVector<QString> texts = splitText(text, message.coding);
    for (int i = 0; i < texts.size(); ++i) {
        const QByteArray header =
            texts.size() > 1 ? concatenationHeader(reference, texts.size(), i + 1) : QByteArray();
        message.parts.append(buildPart(destination, texts.at(i), message.coding, header, statusReport));
    }
    return message;
}

quint8 nextReference()
{
    // Starts anywhere, so that a restarted program does not repeat the last one at once.
    static QAtomicInt counter(int(QRandomGenerator::global()->bounded(256)));
    // The cast wraps the counter into one octet, so 255 is followed by 0. The atomic step gives
    // callers on different threads different values.
    return quint8(counter.fetchAndAddRelaxed(1) + 1);
}

} // namespace SubmitPdu

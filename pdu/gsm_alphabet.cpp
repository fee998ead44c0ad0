/*
 * Converts between QString and GSM septets through two tables: kDefault, indexed by septet value,
 * and kExtension, whose characters take an escape septet and a second one. The encoding side goes
 * through a reverse map built from both, and septetsOf() is its one lookup, shared by holdsAll()
 * and toSeptets(). Decoding reads the tables directly and resolves each escape as it walks along.
 */
#include "pdu/gsm_alphabet.h"

#include <QHash>
#include <algorithm>
#include <iterator>

namespace GsmAlphabet {

namespace {

// Default alphabet, by septet value.
const char16_t kDefault[128] = {
    u'@',    u'\u00A3', u'$',     u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC',
    u'\u00F2', u'\u00C7', u'\n',   u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5',
    u'\u0394', u'_',     u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8',
    u'\u03A3', u'\u0398', u'\u039E', 0,        u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9',
    u' ',    u'!',     u'"',     u'#',     u'\u00A4', u'%',     u'&',     u'\'',
    u'(',    u')',     u'*',     u'+',     u',',     u'-',     u'.',     u'/',
    u'0',    u'1',     u'2',     u'3',     u'4',     u'5',     u'6',     u'7',
    u'8',    u'9',     u':',     u';',     u'<',     u'=',     u'>',     u'?',
    u'\u00A1', u'A',   u'B',     u'C',     u'D',     u'E',     u'F',     u'G',
    u'H',    u'I',     u'J',     u'K',     u'L',     u'M',     u'N',     u'O',
    u'P',    u'Q',     u'R',     u'S',     u'T',     u'U',     u'V',     u'W',
    u'X',    u'Y',     u'Z',     u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7',
    u'\u00BF', u'a',   u'b',     u'c',     u'd',     u'e',     u'f',     u'g',
    u'h',    u'i',     u'j',     u'k',     u'l',     u'm',     u'n',     u'o',
    u'p',    u'q',     u'r',     u's',     u't',     u'u',     u'v',     u'w',
    u'x',    u'y',     u'z',     u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

struct Extension {
    char16_t character;
    quint8 septet;
};

const Extension kExtension[] = {
    {u'\f', 0x0A}, {u'^', 0x14}, {u'{', 0x28},  {u'}', 0x29},      {u'\\', 0x2F},
    {u'[', 0x3C},  {u'~', 0x3D}, {u']', 0x3E},  {u'|', 0x40},      {u'\u20AC', 0x65},
};

// The reverse of kDefault and kExtension, built on the first call and shared afterwards. A
// function-local static is initialised once even when several threads ask first.
const QHash<char16_t, QVector<quint8>>& table()
{
    static const QHash<char16_t, QVector<quint8>> map = [] {
        QHash<char16_t, QVector<quint8>> m;
        for (quint8 septet = 0; septet < 128; ++septet) {
            // The escape's slot in kDefault holds 0, so without this test U+0000 would count as a
            // character of the alphabet and encode as a bare escape.
            if (septet != kEscape)
                m.insert(kDefault[septet], {septet});
        }
        // Two septets each: '{' maps to 0x1B 0x28, so it counts double against a message's limit.
        for (const Extension& e : kExtension)
            m.insert(e.character, {kEscape, e.septet});
        return m;
    }();
    return map;
}

} // namespace

std::optional<QVector<quint8>> septetsOf(QChar character)
{
    const auto found = table().constFind(character.unicode());
    if (found == table().constEnd())
        return std::nullopt;
    return *found;
}

bool holdsAll(const QString& text)
{
    for (const QChar c : text) {
        if (!septetsOf(c))
            return false;
    }
    return true;
}

QVector<quint8> toSeptets(const QString& text)
{
    QVector<quint8> septets;
    septets.reserve(text.size());
    // A character outside the alphabet adds no septets and so drops out of the result, hence the
    // need to ask holdsAll() first.
    for (const QChar c : text)
        septets += septetsOf(c).value_or(QVector<quint8>{});
    return septets;
}

QString fromSeptets(const QVector<quint8>& septets)
{
    QString text;
    text.reserve(septets.size());
    for (int i = 0; i < septets.size(); ++i) {
        // The mask keeps the index inside the 128 entries whatever the caller's octet holds.
        const quint8 septet = septets.at(i) & 0x7F;
        if (septet != kEscape) {
            text += QChar(kDefault[septet]);
            continue;
        }
        // Steps onto the septet after the escape, so the loop does not read it again as a
        // character of its own.
        if (++i >= septets.size())
            break; // an escape at the very end stands for nothing
        const quint8 extended = septets.at(i) & 0x7F;
        const Extension* found = std::find_if(std::begin(kExtension), std::end(kExtension),
                                              [extended](const Extension& e) { return e.septet == extended; });
        // 0x1B 0x65 gives the euro sign; 0x1B 0x41, which the table lacks, gives 'A'. A second
        // escape gives a space, because its slot in kDefault is 0.
        text += found != std::end(kExtension) ? QChar(found->character)
                                              : QChar(extended == kEscape ? u' ' : kDefault[extended]);
    }
    return text;
}

} // namespace GsmAlphabet

/*
 * Converts text to and from the code page. Encoding goes character by character and gives exactly
 * one byte for each QChar, so positions in the bytes match positions in the text; codeOf() relies
 * on this for its single byte.
 */
#include "core/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace CodePage874 {

namespace {
constexpr const char* kName = "windows-874";
constexpr int kQuestionMark = 63;
} // namespace

int codeOf(QChar character)
{
    if (character.unicode() < 128)
        return character.unicode();
    const QByteArray bytes = encode(QString(character));
    // Without the cast, a platform with signed char would give 0xA1 as -95 instead of 161, and a
    // Thai letter would pass a "less than" test meant for digits.
    return bytes.size() == 1 ? static_cast<unsigned char>(bytes.at(0)) : kQuestionMark;
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Per character, so that one character never turns into several bytes or none.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            out.append(char(c.unicode()));
            continue;
        }
        QStringEncoder encoder(kName, QStringConverter::Flag::Stateless);
        const QByteArray one = encoder.encode(QString(c));
        out.append(!encoder.hasError() && one.size() == 1 && one != "?" ? one.at(0)
                                                                         : char(kQuestionMark));
    }
    return out;
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder decoder(kName, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace CodePage874

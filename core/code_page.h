#pragma once

#include <QByteArray>
#include <QString>

// The Thai single-byte code page (Windows 874) that the alarm devices, the
// modem line and the input checks speak. Characters it cannot show become '?'.
namespace CodePage874 {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Code of one character in the code page, 0..255; '?' (63) when it has none.
int codeOf(QChar character);

} // namespace CodePage874

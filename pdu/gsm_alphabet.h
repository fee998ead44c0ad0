#pragma once

#include <QString>
#include <QVector>
#include <optional>

// The GSM 03.38 (3GPP TS 23.038) default alphabet and its extension table.
namespace GsmAlphabet {

constexpr quint8 kEscape = 0x1B;

// The septets of one character: one for the default alphabet, escape and one
// for the extension table; none when the alphabet does not hold it.
std::optional<QVector<quint8>> septetsOf(QChar character);

bool holdsAll(const QString& text);

// The text as septets; only for a text that holdsAll().
QVector<quint8> toSeptets(const QString& text);

// The text of septets: an escape and the septet after it read from the
// extension table; an extension the table does not hold reads as the
// default alphabet's character, as 3GPP TS 23.038 asks.
QString fromSeptets(const QVector<quint8>& septets);

} // namespace GsmAlphabet

#pragma once

#include <QString>
#include <optional>

// Up to four hexadecimal characters to a number, most significant first. Only
// the first four characters have a digit value, but the whole length sets the
// scale: "0C24" and "c24" give 3108, a six-character text scales its first
// four digits by 16^2. A character that is no hexadecimal digit counts 17, as
// the devices' firmware has always read it ("0G24" gives 4388).
std::optional<double> hexTextToDecimal(const QString& text);

// The same as decimal text without fraction or grouping; empty for an empty text.
QString hexTextToDecimalText(const QString& text);

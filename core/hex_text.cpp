/*
 * Each digit is weighed by its distance from the end of the whole text, so "0G24" sums 17 * 256 +
 * 2 * 16 + 4 = 4388.
 */
#include "core/hex_text.h"

#include <cmath>

namespace {
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 17;
}
} // namespace

std::optional<double> hexTextToDecimal(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const int n = text.size();
    double result = 0;
    // With five characters the first digit weighs 16^4 and the fifth is left out.
    for (int i = 0; i < std::min(n, 4); ++i)
        result += digitValue(text.at(i)) * std::pow(16.0, n - 1 - i);
    return result;
}

QString hexTextToDecimalText(const QString& text)
{
    const auto value = hexTextToDecimal(text);
    return value ? QString::number(*value, 'f', 0) : QString();
}

/*
 * Compares the text as stored, with no trimming.
 */
#include "core/recipient_check.h"

namespace RecipientCheck {

Verdict judge(const QString& number)
{
    // Comes before the length test, which would turn "--" into WrongNumber.
    if (number == QLatin1String("--"))
        return Verdict::NoNumber;
    if (number.size() != kNumberLength)
        return Verdict::WrongNumber;
    // QChar::isDigit() would let Thai digits through.
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Verdict::WrongNumber;
    }
    return Verdict::Accepted;
}

} // namespace RecipientCheck

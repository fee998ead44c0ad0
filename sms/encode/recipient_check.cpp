#include "sms/encode/recipient_check.h"

namespace RecipientCheck {

Outcome check(int phoneIndex, const QString (&phones)[3])
{
    Outcome outcome;
    for (int k = phoneIndex; k < kDone; ++k) {
        const QString& number = phones[k];
        if (number.size() == kNumberLength) {
            outcome.phoneIndex = k;
            return outcome;
        }
        // "--" is what the member panel stores for a number left empty.
        outcome.rejected.append(
            {k, number == QLatin1String("--") ? Rejection::NoNumber : Rejection::WrongLength});
    }
    outcome.phoneIndex = kDone;
    return outcome;
}

} // namespace RecipientCheck

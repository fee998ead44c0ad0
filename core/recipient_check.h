#pragma once

#include <QString>

// Whether a stored number can be sent to. Only exactly ten ASCII digits make
// a number the modem can dial as the member meant it: a number is never cut,
// padded or cleaned up, because a changed number reaches another person.
namespace RecipientCheck {

constexpr int kNumberLength = 10;

enum class Verdict {
    Accepted,
    NoNumber,    // "--", what the member panel stores for a number left empty
    WrongNumber, // anything else that is not ten ASCII digits
};

Verdict judge(const QString& number);

} // namespace RecipientCheck

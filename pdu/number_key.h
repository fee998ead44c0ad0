#pragma once

#include <QString>

// The digits that name a phone number whatever its form: 0812345678 and
// +66812345678 give the same key, so that a status report, which may give
// the number in international form, finds the message sent to it.
inline QString numberKey(const QString& number)
{
    constexpr int kKeyDigits = 9; // a Thai number without its 0 or +66
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit())
            digits += c;
    }
    return digits.right(kKeyDigits);
}

#pragma once

#include <QString>
#include <QVector>

// Picks the next number to send to: starting at phoneIndex, numbers that are
// not 10 characters long are passed over and marked. An index of 3 means that
// no number is left.
namespace RecipientCheck {

constexpr int kNumberLength = 10;
constexpr int kDone = 3;

enum class Rejection { WrongLength, NoNumber };

struct Rejected {
    int index;
    Rejection reason;
};

struct Outcome {
    int phoneIndex = kDone;
    QVector<Rejected> rejected;
};

// phones: the first number, the second number and the police station's.
Outcome check(int phoneIndex, const QString (&phones)[3]);

} // namespace RecipientCheck

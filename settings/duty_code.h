#pragma once

#include <QString>

// The duty code that "รับทั้งหมด" must carry: 4 to 8 digits, kept only as
// a salted PBKDF2 hash ("pbkdf2-sha256$ROUNDS$SALT$HASH"), so that the
// settings table, a copy of the database or --set never show it.
namespace DutyCode {

constexpr int kFewestDigits = 4;
constexpr int kMostDigits = 8;

bool isWellFormed(const QString& code);
// The code as kept, with a fresh salt.
QString hash(const QString& code);
// Whether code is the one kept as stored; false for a malformed store.
bool matches(const QString& code, const QString& stored);

} // namespace DutyCode

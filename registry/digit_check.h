#pragma once

#include <QString>

// Room and phone numbers may hold digits, blanks and the signs below the
// colon. Only the last character is tested, by its code page 874 code.
bool lastCharacterPassesDigitCheck(const QString& text);

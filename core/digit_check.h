#pragma once

#include "core/shown_text.h"

#include <QString>

// Room and phone numbers may hold digits, blanks and the signs below the
// colon. Only the last character is tested, by its code page 874 code.
bool lastCharacterPassesDigitCheck(const QString& text);

// What the operator is told when a number field's last character fails.
inline const ShownText kDigitsOnlyMessage = QT_TRANSLATE_NOOP("Kestravo", "กรุณาใส่ข้อความตัวเลข");

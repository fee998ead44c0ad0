/*
 * Accepts empty text, and otherwise a last character whose code is at most 57, the digit 9.
 */
#include "core/digit_check.h"

#include "core/code_page.h"

bool lastCharacterPassesDigitCheck(const QString& text)
{
    constexpr int kColon = 58;
    return text.isEmpty() || CodePage874::codeOf(text.back()) < kColon;
}

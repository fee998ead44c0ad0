#pragma once

#include <QSet>
#include <QString>

// The code an alarm's SMS carries: a reply that holds it names that alarm,
// and proves that its sender read the SMS, since a sender's number can be
// forged and the code cannot be known without the message.
namespace ReplyCode {

constexpr int kDigits = 4;

// Four random digits from the system's generator (nothing about the time,
// the room or a number), none of those taken: the codes of the alarms that
// wait and their rooms, so that "รับ 3108" never reads as another alarm's code.
QString fresh(const QSet<QString>& taken);

// Whether a word of a reply has a code's shape: four digits.
bool isCodeShaped(const QString& word);

// The SMS text as it goes: the text unchanged, a line break, and one line
// that tells how to acknowledge and holds the code as its only digits. The
// line is English when the text is otherwise GSM 7-bit, so that it never
// makes a 7-bit message UCS2.
QString withLine(const QString& text, const QString& code);

} // namespace ReplyCode

#pragma once

#include "core/shown_text.h"
#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that a test can
// answer it in place of a person.
namespace OperatorMessage {

enum class Kind { Question, Error, Information };

// Which answer Enter gives to a question.
enum class Default { Yes, No };

struct Request {
    Kind kind;
    QString title;
    QString text;
    Default byDefault = Default::Yes; // questions only
};

// Qt has no Thai for its own buttons: the boxes name theirs.
inline const ShownText kYes = QT_TRANSLATE_NOOP("Kestravo", "ใช่");
inline const ShownText kNo = QT_TRANSLATE_NOOP("Kestravo", "ไม่ใช่");
inline const ShownText kOk = QT_TRANSLATE_NOOP("Kestravo", "ตกลง");

// Title of the program's questions; it ends in a blank.
inline const QString kQuestionTitle = QStringLiteral("Kestravo ");
inline const ShownText kErrorTitle = QT_TRANSLATE_NOOP("Kestravo", "Erorr : Kestravo ");

// Yes and No, question icon, titled "Kestravo ". True only for Yes. Enter
// answers Yes unless told: a question whose Yes cannot be undone (quitting
// an alarm desk with alerts queued) gives No.
bool ask(QWidget* parent, const QString& text, Default byDefault = Default::Yes);
// OK only, stop icon.
void error(QWidget* parent, const QString& title, const QString& text);
// The same, without taking the keyboard: the box stays beside the field,
// and what the operator types next still goes to the field. One such box at
// a time; a later one takes its place.
void errorBeside(QWidget* parent, const QString& title, const QString& text);
// OK only, no icon.
void inform(QWidget* parent, const QString& title, const QString& text);

// True while a message box of the program is open: what the operator is
// answering must not change under the box.
bool isAnyOpen();

// With an answerer set, no box is shown: the answerer gets each request and
// its return value answers a question (true = Yes). An empty one restores boxes.
using Answerer = std::function<bool(const Request&)>;
void setAnswerer(Answerer answerer);

} // namespace OperatorMessage

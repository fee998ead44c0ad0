#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the program goes through here, so that a test can
// answer it in place of a person.
namespace OperatorMessage {

enum class Kind { Question, Error, Information };

struct Request {
    Kind kind;
    QString title;
    QString text;
};

// Title of the program's questions; it ends in a blank.
inline const QString kQuestionTitle = QStringLiteral("Kestravo ");
inline const QString kErrorTitle = QStringLiteral("Erorr : Kestravo ");

// Yes and No, question icon, titled "Kestravo ". True only for Yes.
bool ask(QWidget* parent, const QString& text);
// OK only, stop icon.
void error(QWidget* parent, const QString& title, const QString& text);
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

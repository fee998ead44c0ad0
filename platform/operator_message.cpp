/*
 * Turns each question, error or notice into a request for show(), which hands it to the answerer
 * if one is set and otherwise runs a modal message box. The answerer and the count of open boxes
 * are shared by the whole program and have no lock, so calls belong on the GUI thread.
 */
#include "platform/operator_message.h"

#include <QMessageBox>

namespace OperatorMessage {

namespace {

// Created at first use, so it can be set even while other static objects are still being
// initialised.
Answerer& answerer()
{
    static Answerer instance;
    return instance;
}

// A count, not a flag, because one box can open while another is still shown.
int openBoxes = 0;

// Counts the box as open for as long as it is shown.
struct OpenBox {
    OpenBox() { ++openBoxes; }
    ~OpenBox() { --openBoxes; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

bool show(QWidget* parent, const Request& request)
{
    // Stands before the answerer is asked, so isAnyOpen() is true during its call too.
    const OpenBox open;
    if (answerer())
        return answerer()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.kind) {
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // OK is not Yes, so errors and notices return false, which their callers ignore.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

bool ask(QWidget* parent, const QString& text)
{
    return show(parent, {Kind::Question, kQuestionTitle, text});
}

void error(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, {Kind::Error, title, text});
}

void inform(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, {Kind::Information, title, text});
}

bool isAnyOpen() { return openBoxes > 0; }

void setAnswerer(Answerer a) { answerer() = std::move(a); }

} // namespace OperatorMessage

#include "ui/operator_message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

namespace OperatorMessage {

namespace {

// Built on first use and returned by reference, so setAnswerer() assigns to the same object that
// show() tests.
Answerer& answerer()
{
    static Answerer instance;
    return instance;
}

int openBoxes = 0;

// Counts the box as open for as long as it is shown.
struct OpenBox {
    OpenBox() { ++openBoxes; }
    ~OpenBox() { --openBoxes; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// A short message makes a narrow box, and the window manager cuts its
// title ("Erorr :...travo"): the box is made wide enough for the title and
// the buttons of the title bar.
void keepTitleWhole(QMessageBox& box)
{
    constexpr int kTitleBarButtons = 120;
    const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle()) +
                           kTitleBarButtons;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The grid takes ownership of the spacer. In a new last row across all columns it forces the
    // width without adding height: a 200-pixel title gives 320.
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

bool show(QWidget* parent, const Request& request)
{
    // Counted before the answerer is tried, so isAnyOpen() is true inside an answerer too; the
    // destructor lowers the count on every return.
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
        box.setDefaultButton(request.byDefault == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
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
    for (const auto& [button, text] : {std::pair{QMessageBox::Yes, kYes}, std::pair{QMessageBox::No, kNo},
                                       std::pair{QMessageBox::Ok, kOk}}) {
        // button() gives null for a button this kind of box lacks, so one loop serves all three
        // kinds.
        if (QAbstractButton* shown = box.button(button))
            shown->setText(text);
    }
    keepTitleWhole(box);
    // An OK box therefore returns false, which error() and inform() ignore.
    return box.exec() == QMessageBox::Yes;
}

} // namespace

bool ask(QWidget* parent, const QString& text, Default byDefault)
{
    return show(parent, {Kind::Question, kQuestionTitle, text, byDefault});
}

void error(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, {Kind::Error, title, text});
}

void inform(QWidget* parent, const QString& title, const QString& text)
{
    show(parent, {Kind::Information, title, text});
}

void errorBeside(QWidget* parent, const QString& title, const QString& text)
{
    if (answerer()) {
        answerer()({Kind::Error, title, text});
        return;
    }
    static QPointer<QMessageBox> shown;
    delete shown.data();
    shown = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->setAttribute(Qt::WA_ShowWithoutActivating);
    shown->setWindowModality(Qt::NonModal);
    shown->button(QMessageBox::Ok)->setText(kOk);
    shown->button(QMessageBox::Ok)->setFocusPolicy(Qt::NoFocus);
    keepTitleWhole(*shown);
    shown->show();
}

bool isAnyOpen() { return openBoxes > 0; }

void setAnswerer(Answerer a) { answerer() = std::move(a); }

} // namespace OperatorMessage

#include "app/window_directory.h"

#include "app/form4.h"
#include "app/station.h"
#include "platform/window_parts.h"
#include "monitor/form1.h"
#include "monitor/history_window.h"
#include "roomprog/form2.h"
#include "sms/modem/form3.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

WindowDirectory::WindowDirectory(Station& station, QObject* parent)
    : QObject(parent), m_station(station)
{
    connect(&m_station.desk, &AlertDesk::alarmRaised, this, &WindowDirectory::showAlarm);
}

void WindowDirectory::showAlarm(const Alert& alert)
{
    showMainWindow();
    // Once the main window has shown the alarm (maximised), so that the SMS
    // window opens in its middle.
    if (alert.isNamed())
        QTimer::singleShot(0, this, &WindowDirectory::showSmsWindowForAlarm);
}

WindowDirectory::~WindowDirectory()
{
    // Windows still open when the program ends go first, while the store lives.
    delete m_form3.data();
    delete m_form2.data();
    delete m_form1.data();
    delete m_form4.data();
    delete m_history.data();
}

Form1* WindowDirectory::form1()
{
    if (!m_form1) {
        m_form1 = new Form1(m_station.services(), *this);
        watch(m_form1);
    }
    return m_form1;
}

Form2* WindowDirectory::form2()
{
    if (!m_form2) {
        m_form2 = new Form2(m_station.watch, *this);
        watch(m_form2);
    }
    return m_form2;
}

Form3* WindowDirectory::form3()
{
    if (!m_form3) {
        // Owned by the main window, so that it stays above it.
        m_form3 = new Form3(m_station.sender, form1());
        watch(m_form3);
    }
    return m_form3;
}

Form4* WindowDirectory::form4()
{
    if (!m_form4) {
        m_form4 = new Form4(*this, m_station.sender, m_station.desk);
        watch(m_form4);
    }
    return m_form4;
}

void WindowDirectory::showMainWindow() { form1()->show(); }

void WindowDirectory::showStartScreen() { form4()->show(); }

void WindowDirectory::hideStartScreen() { form4()->hide(); }

void WindowDirectory::showRoomNumberWindow() { form2()->show(); }

void WindowDirectory::showSmsWindow()
{
    Form3* window = form3();
    if (!window->isVisible()) {
        window->show();
        placeCentredOn(window, form1()); // at its shown size
    }
    window->raise();
    window->activateWindow();
    keepQuestionInFront(window);
}

void WindowDirectory::showSmsWindowForAlarm()
{
    Form3* window = form3();
    if (!window->isVisible()) {
        window->show(); // without taking the keyboard: whatever is typed goes where it went
        placeCentredOn(window, form1());
    }
    window->raise();
    keepQuestionInFront(window);
}

void WindowDirectory::keepQuestionInFront(QWidget* window)
{
    // A question the operator is being asked holds every other window: it
    // stays in front, or the operator could neither answer it nor reach the
    // window that covers it. Once it is answered, the window comes up again.
    QWidget* question = QApplication::activeModalWidget();
    if (!question)
        return;
    question->raise();
    question->activateWindow();
    QPointer<QWidget> shown(window);
    connect(question, &QObject::destroyed, this, [shown] {
        if (shown && shown->isVisible())
            shown->raise();
    });
    if (auto* dialog = qobject_cast<QDialog*>(question)) {
        connect(dialog, &QDialog::finished, this, [shown] {
            if (shown && shown->isVisible())
                shown->raise();
        });
    }
}

void WindowDirectory::showHistoryWindow()
{
    if (!m_history) {
        m_history = new HistoryWindow(m_station.history);
        watch(m_history);
    }
    if (!m_history->isVisible()) {
        m_history->show();
        placeCentredOn(m_history, m_form1); // at its shown size
    }
    m_history->raise();
}

QWidget* WindowDirectory::mainWindow() { return form1(); }

Form1* WindowDirectory::loadedForm1() const { return m_form1; }
Form2* WindowDirectory::loadedForm2() const { return m_form2; }
Form3* WindowDirectory::loadedForm3() const { return m_form3; }
Form4* WindowDirectory::loadedForm4() const { return m_form4; }
HistoryWindow* WindowDirectory::loadedHistoryWindow() const { return m_history; }

void WindowDirectory::watch(QObject* window)
{
    connect(window, &QObject::destroyed, this, &WindowDirectory::checkAnyWindowLeft,
            Qt::QueuedConnection);
}

void WindowDirectory::checkAnyWindowLeft()
{
    if (!m_form1 && !m_form2 && !m_form3 && !m_form4 && !m_history)
        Q_EMIT allWindowsClosed();
}

#pragma once

#include "platform/navigator.h"

#include <QObject>
#include <QPointer>

struct Alert;
struct Station;
class Form1;
class Form2;
class Form3;
class Form4;
class HistoryWindow;

// One instance of each window: loaded when first shown or referred to,
// unloaded (deleted) when left, loaded afresh the next time. When no window is
// left, the program ends. An alarm brings the main window up, and the SMS
// window for an alert that is sent, whichever window was shown.
class WindowDirectory : public QObject, public Navigator {
    Q_OBJECT
public:
    explicit WindowDirectory(Station& station, QObject* parent = nullptr);
    ~WindowDirectory() override;

    void showMainWindow() override;
    void showStartScreen() override;
    void hideStartScreen() override;
    void showRoomNumberWindow() override;
    void showSmsWindow() override;
    // For an alarm: shown above the main window without taking the keyboard
    // from the operator, and again above once an open question is answered.
    void showSmsWindowForAlarm();
    void showHistoryWindow() override;
    QWidget* mainWindow() override;

    Form1* form1();
    Form2* form2();
    Form3* form3();
    Form4* form4();

    Form1* loadedForm1() const;
    Form2* loadedForm2() const;
    Form3* loadedForm3() const;
    Form4* loadedForm4() const;
    HistoryWindow* loadedHistoryWindow() const;

Q_SIGNALS:
    void allWindowsClosed();

private:
    void keepQuestionInFront(QWidget* window);
    void watch(QObject* window);
    void checkAnyWindowLeft();
    void showAlarm(const Alert& alert);

    Station& m_station;
    QPointer<Form1> m_form1;
    QPointer<Form2> m_form2;
    QPointer<Form3> m_form3;
    QPointer<Form4> m_form4;
    QPointer<HistoryWindow> m_history;
};

#pragma once

#include "alarm/alarm_services.h"
#include "ui/alarm_sound.h"
#include "ui/navigator.h"

#include <QObject>
#include <QPointer>

struct Alarm;
struct Station;
class MainWindow;
class RoomNumberWindow;
class SmsWindow;
class StartScreen;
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
    void quitDesk() override;

    MainWindow* madeMainWindow();
    RoomNumberWindow* madeRoomNumberWindow();
    SmsWindow* madeSmsWindow();
    StartScreen* madeStartScreen();

    MainWindow* loadedMainWindow() const;
    RoomNumberWindow* loadedRoomNumberWindow() const;
    SmsWindow* loadedSmsWindow() const;
    StartScreen* loadedStartScreen() const;
    HistoryWindow* loadedHistoryWindow() const;

    // The desk's own: it sounds while an alarm waits, whichever window is shown.
    const AlarmSound& sound() const { return m_sound; }
    AlarmServices services();

Q_SIGNALS:
    void allWindowsClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepQuestionInFront(QWidget* window);
    void watch(QObject* window);
    void checkAnyWindowLeft();
    void showAlarm(const Alarm& alarm);
    void giveWayToTheAlarm();
    void showWaitingRooms();

    Station& m_station;
    AlarmSound m_sound;
    QPointer<MainWindow> m_mainWindow;
    QPointer<RoomNumberWindow> m_roomNumberWindow;
    QPointer<SmsWindow> m_smsWindow;
    QPointer<StartScreen> m_startScreen;
    QPointer<HistoryWindow> m_history;
};

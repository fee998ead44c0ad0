#include "app/window_directory.h"

#include "app/start_screen.h"
#include "service/station.h"
#include "ui/alarm_waiting_strip.h"
#include "ui/window_parts.h"
#include "monitor/main_window.h"
#include "monitor/history_window.h"
#include "roomprog/room_number_window.h"
#include "roomprog/watched_programming_line.h"
#include "sms/own_sender_view.h"
#include "sms/sms_window.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

WindowDirectory::WindowDirectory(Station& station, QObject* parent)
    : QObject(parent), m_station(station)
{
    connect(&m_station.desk, &AlertDesk::alarmRaised, this, &WindowDirectory::showAlarm);
    connect(&m_station.desk, &AlertDesk::changed, &m_sound,
            [this] { m_sound.setAlarmed(!m_station.desk.unacknowledged().isEmpty()); });
    connect(&m_station.desk, &AlertDesk::changed, this, &WindowDirectory::showWaitingRooms);
    qApp->installEventFilter(this); // a window that gives way says what waits from its first showing
}

bool WindowDirectory::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && window && window->isWindow() && AlarmWaitingStrip::givesWay(window))
        showWaitingRooms();
    return QObject::eventFilter(watched, event);
}

AlarmServices WindowDirectory::services()
{
    Station& s = m_station;
    return {s.database, s.watch, s.desk, s.sender, s.history, m_sound, s.name, s.startArguments()};
}

void WindowDirectory::showAlarm(const Alarm& alarm)
{
    showMainWindow();
    giveWayToTheAlarm();
    // Once the main window has shown the alarm (maximised), so that the SMS
    // window opens in its middle.
    if (alarm.alert.isNamed())
        QTimer::singleShot(0, this, &WindowDirectory::showSmsWindowForAlarm);
}

// Every window that could cover the situation frame goes behind the main
// window, open as it was, and says that an alarm waits; the main window
// comes to the front with the stop button. The SMS window stays above it,
// and a question the operator is answering stays in front.
void WindowDirectory::giveWayToTheAlarm()
{
    MainWindow* main = madeMainWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && AlarmWaitingStrip::givesWay(window))
            window->lower();
    }
    main->raise();
    if (!QApplication::activeModalWidget())
        main->activateWindow();
    keepQuestionInFront(main);
}

void WindowDirectory::showWaitingRooms()
{
    QStringList rooms;
    for (const Alarm& alarm : m_station.desk.unacknowledged())
        rooms.append(alarm.alert.reportedRoom);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (AlarmWaitingStrip* strip : window->findChildren<AlarmWaitingStrip*>())
            strip->setWaiting(rooms);
    }
}

WindowDirectory::~WindowDirectory()
{
    // Windows still open when the program ends go first, while the store lives.
    delete m_smsWindow.data();
    delete m_roomNumberWindow.data();
    delete m_mainWindow.data();
    delete m_startScreen.data();
    delete m_history.data();
}

MainWindow* WindowDirectory::madeMainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new MainWindow(services(), *this);
        watch(m_mainWindow);
    }
    return m_mainWindow;
}

RoomNumberWindow* WindowDirectory::madeRoomNumberWindow()
{
    if (!m_roomNumberWindow) {
        m_roomNumberWindow = new RoomNumberWindow(new WatchedProgrammingLine(m_station.watch, m_station.desk),
                                                  [this] { showMainWindow(); });
        watch(m_roomNumberWindow);
    }
    return m_roomNumberWindow;
}

SmsWindow* WindowDirectory::madeSmsWindow()
{
    if (!m_smsWindow) {
        // Owned by the main window, so that it stays above it.
        m_smsWindow = new SmsWindow(new OwnSenderView(m_station.sender, &m_station.replies), madeMainWindow());
        watch(m_smsWindow);
    }
    return m_smsWindow;
}

StartScreen* WindowDirectory::madeStartScreen()
{
    if (!m_startScreen) {
        m_startScreen = new StartScreen(*this, m_station.sender, m_station.desk);
        watch(m_startScreen);
    }
    return m_startScreen;
}

void WindowDirectory::showMainWindow()
{
    MainWindow* window = madeMainWindow();
    const bool wasHidden = !window->isVisible();
    window->show();
    // The SMS window went with the main window: alerts still being sent
    // bring it back with it, as an alarm does.
    if (wasHidden && m_station.sender.isBusy())
        QTimer::singleShot(0, this, &WindowDirectory::showSmsWindowForAlarm);
}

void WindowDirectory::showStartScreen() { madeStartScreen()->show(); }

void WindowDirectory::hideStartScreen() { madeStartScreen()->hide(); }

void WindowDirectory::showRoomNumberWindow() { madeRoomNumberWindow()->show(); }

void WindowDirectory::showSmsWindow()
{
    SmsWindow* window = madeSmsWindow();
    if (!window->isVisible()) {
        window->show();
        placeCentredOn(window, madeMainWindow()); // at its shown size
    }
    window->raise();
    window->activateWindow();
    keepQuestionInFront(window);
}

void WindowDirectory::showSmsWindowForAlarm()
{
    SmsWindow* window = madeSmsWindow();
    if (!window->isVisible()) {
        window->show(); // without taking the keyboard: whatever is typed goes where it went
        placeCentredOn(window, madeMainWindow());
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
        // It goes with the main window: nothing is left open over the start
        // screen, and quitting leaves no window behind.
        // A window of its own, not one kept above the main window: it gives
        // way to an alarm.
        m_history = new HistoryWindow(m_station.history, nullptr);
        connect(madeMainWindow(), &QObject::destroyed, m_history, &QObject::deleteLater);
        watch(m_history);
    }
    if (!m_history->isVisible()) {
        m_history->show();
        placeCentredOn(m_history, m_mainWindow); // at its shown size
    } else {
        m_history->applyFilter(); // chosen again: read again, newest first
    }
    m_history->raise();
}

QWidget* WindowDirectory::mainWindow() { return madeMainWindow(); }

void WindowDirectory::quitDesk()
{
    // Later: the window that asks is still in its handler. The last one
    // gone ends the desk (checkAnyWindowLeft).
    for (QWidget* window : std::initializer_list<QWidget*>{m_smsWindow, m_roomNumberWindow, m_mainWindow,
                                                           m_startScreen, m_history}) {
        if (window)
            window->deleteLater();
    }
    if (!m_mainWindow && !m_roomNumberWindow && !m_smsWindow && !m_startScreen && !m_history)
        Q_EMIT allWindowsClosed();
}

MainWindow* WindowDirectory::loadedMainWindow() const { return m_mainWindow; }
RoomNumberWindow* WindowDirectory::loadedRoomNumberWindow() const { return m_roomNumberWindow; }
SmsWindow* WindowDirectory::loadedSmsWindow() const { return m_smsWindow; }
StartScreen* WindowDirectory::loadedStartScreen() const { return m_startScreen; }
HistoryWindow* WindowDirectory::loadedHistoryWindow() const { return m_history; }

void WindowDirectory::watch(QObject* window)
{
    connect(window, &QObject::destroyed, this, &WindowDirectory::checkAnyWindowLeft,
            Qt::QueuedConnection);
}

void WindowDirectory::checkAnyWindowLeft()
{
    if (!m_mainWindow && !m_roomNumberWindow && !m_smsWindow && !m_startScreen && !m_history)
        Q_EMIT allWindowsClosed();
}

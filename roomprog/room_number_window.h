#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QTimer;
class QLabel;
class RoomProgrammingLine;

// The room-number window: writes a room number into an alarm device over
// serial port 1 and tells the operator whether the device took it. Its
// station writes the frame and reads the answer on the line it owns, and
// goes on reading alarms meanwhile. While alarms wait, a red strip above
// names them, with a button back to the main window that shows them.
class RoomNumberWindow : public QWidget {
    Q_OBJECT
public:
    // Takes line; showMainWindow brings up the window it returns to.
    RoomNumberWindow(RoomProgrammingLine* line, std::function<void()> showMainWindow,
                     QWidget* parent = nullptr);
    ~RoomNumberWindow() override;

public Q_SLOTS:
    void writeTypedRoom(); // OK
    void returnToMainWindow(); // Close, and the menu "&Close"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void buildWaitingAlarmsStrip();
    void showWaitingAlarms();
    void showStationAway();
    void Text_ID_Name_Change();
    void checkDigits();
    void splitRoomIntoBytes();
    void sendRoomFrame();
    void askForDeviceAnswer();
    void showAnswer(const QString& reply, const QString& problem);

    RoomProgrammingLine* m_line;
    std::function<void()> m_showMainWindow;
    bool m_awaitingAnswer = false;
    QLineEdit* m_room = nullptr;
    QLineEdit* m_convest16 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QLineEdit* m_text3 = nullptr;
    QTimer* m_replyTimer = nullptr;
    QWidget* m_waitingStrip = nullptr;
    QLabel* m_waitingHeading = nullptr;
    QLabel* m_waitingRooms = nullptr;
    QLabel* m_stationAway = nullptr;
};

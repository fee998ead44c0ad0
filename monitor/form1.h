#pragma once

#include "platform/member_record.h"
#include "platform/port_map.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class MemberCursor;
class MemberGrid;
class MemberPanel;
class MemberStore;
class MemberTable;
class Navigator;
class SerialLine;
class AlarmReportReader;

// The main window: member registry on its face, the alarm line behind it.
// It polls serial port 1 once a second, decodes a report into a room number,
// finds the room's record and shows the blinking intrusion display.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    Form1(MemberStore& store, const PortMap& ports, Navigator& navigator,
          QWidget* parent = nullptr);
    ~Form1() override;

    // The member record as the panel shows it now (the SMS window reads it).
    MemberRecord shownMember() const;
    MemberPanel* memberPanel() const { return m_panel; }

    // The window-switch flag: "TRUE" while leaving for the room-number window.
    void setSwitchFlag(const QString& value);

public Q_SLOTS:
    void Exit_Click();
    void ID_ROOM_Click();
    void Command_get_data_Click();
    void Command_ID_SR_Click();
    void Command1_Click();
    void Command2_Click();
    void Command_Stop_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void Timer2_Timer();

    void buildMenus();
    void buildSituationFrame();
    void buildWorkingControls();
    void startPolling();
    void openAlarmLine();
    void showLineState();
    void stopPolling();
    void findRoom(const QString& room);

    MemberStore& m_store;
    Navigator& m_navigator;
    SerialLine* m_line = nullptr;
    MemberTable* m_table = nullptr;
    MemberCursor* m_cursor = nullptr;
    MemberPanel* m_panel = nullptr;
    MemberGrid* m_grid = nullptr;
    std::unique_ptr<AlarmReportReader> m_reader;

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_imageOk = nullptr;
    QLabel* m_imageError = nullptr;
    QPushButton* m_stop = nullptr;

    QLineEdit* m_getData = nullptr;
    QLineEdit* m_getData2 = nullptr;
    QLineEdit* m_getData3 = nullptr;
    QLineEdit* m_idSr = nullptr;
    QLineEdit* m_chkForm2 = nullptr;

    QTimer* m_pollTimer = nullptr;
    QTimer* m_blinkOnTimer = nullptr;
    QTimer* m_blinkOffTimer = nullptr;
};

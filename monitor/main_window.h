#pragma once

#include "platform/member_record.h"

#include <QMainWindow>
#include <QVector>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class AlarmSound;
class AlarmWatch;
class AlertDesk;
class HistoryStore;
class SmsSender;
struct AlarmServices;
struct ModemStatus;
class MemberCursor;
class MemberGrid;
class MemberPanel;
class DatabaseThread;
class MemberTable;
class Navigator;
struct Alert;

// The main window: member registry on its face, the alarm display beside it.
// The alarm line is watched and the alerts are sent by the station's services
// on the alarm thread, whatever this window does; it shows their alarms as a
// blinking intrusion display until the operator acknowledges them with the
// stop button. Its members come from the database thread.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const AlarmServices& services, Navigator& navigator, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The member record as the panel shows it now.
    MemberRecord shownMember() const;
    MemberPanel* memberPanel() const { return m_panel; }

    // Imports the members of a Jet 4 member file after the operator's Yes;
    // false when nothing was imported.
    bool importMembers(const QString& path);

    // The window-switch flag: "TRUE" while leaving for the room-number window.
    void setSwitchFlag(const QString& value);

public Q_SLOTS:
    void Exit_Click();
    void ID_ROOM_Click();
    void SmsWindow_Click();
    void History_Click();
    void CheckModem_Click();
    void TestSms_Click();
    void DutySettings_Click();
    void ImportMdb_Click();
    void AlarmSoundOn_Click(bool on);
    void Autostart_Click(bool on);
    void Command_get_data_Click();
    void Command_ID_SR_Click();
    void Command1_Click();
    void Command2_Click();
    void Command_Stop_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();
    void Timer2_Timer();

    void buildMenus();
    void buildSituationFrame();
    void buildWorkingControls();
    void showPolled(const QString& read, const QString& examined);
    void showAlarm(const Alert& alert);
    void showFoundRecord(const Alert& alert);
    void showUnacknowledged();
    void loadMembers();
    void followChangesElsewhere();
    void showProblems();
    void showLineState();
    void showSoundState();
    void fitGridToWindow();
    void applyMembersRead(const QVector<StoredMember>& rows);
    void showModem(const ModemStatus& status);
    void showTestVerdict(const QString& number, bool sent, const QString& modemWords);

    DatabaseThread& m_database;
    AlarmWatch& m_watch;
    AlertDesk& m_desk;
    SmsSender& m_sender;
    AlarmSound& m_sound;
    QString m_stationName;
    QStringList m_stationArguments;
    Navigator& m_navigator;
    MemberTable* m_table = nullptr;
    MemberCursor* m_cursor = nullptr;
    MemberPanel* m_panel = nullptr;
    MemberGrid* m_grid = nullptr;

    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_alarmList = nullptr;
    QLabel* m_lineProblem = nullptr;
    QLabel* m_soundIcon = nullptr;
    QLabel* m_soundState = nullptr;
    QLabel* m_modem = nullptr;
    QLabel* m_imageOk = nullptr;
    QLabel* m_imageError = nullptr;
    QPushButton* m_stop = nullptr;

    QLineEdit* m_getData = nullptr;
    QLineEdit* m_getData2 = nullptr;
    QLineEdit* m_getData3 = nullptr;
    QLineEdit* m_idSr = nullptr;
    QLineEdit* m_chkForm2 = nullptr;

    QTimer* m_blinkOnTimer = nullptr;
    QTimer* m_blinkOffTimer = nullptr;
    QTimer* m_membersRetry = nullptr;
    QTimer* m_followRetry = nullptr;
    std::optional<QVector<StoredMember>> m_rowsToFollow; // read elsewhere, not yet shown
};

#pragma once

#include "core/member_record.h"
#include "registry/database_member_source.h"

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
struct Alarm;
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
    void leaveForStartScreen();
    void openRoomNumberWindow();
    void openSmsWindow();
    void openHistoryWindow();
    void checkModemNow();
    void openTestSmsDialog();
    void openDutySettings();
    void openStationsWindow();
    void showOwnWindow(QWidget* window);
    void importMdbFile();
    void setAlarmSoundOn(bool on);
    void setAutostart(bool on);
    void pollAlarmLine();
    void raiseTypedRoom();
    void showIntrusion();
    void showNormalSituation();
    void acknowledgeAlarms();
    void pressStopFromAnywhere();
    static QString ownScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void catchUpOnLoad();
    void handOverOnUnload();
    void blinkOn();
    void blinkOff();

    void buildMenus();
    void buildSituationFrame();
    void buildWorkingControls();
    void showPolled(const QString& read, const QString& examined);
    void showAlarm(const Alarm& alarm);
    void showFoundRecord(const Alert& alert);
    void showUnacknowledged();
    // "3108 Somchai Jaidee รับทราบโดย 0812345678 เวลา 02:14" for an alarm a
    // reply acknowledged lately; empty otherwise.
    QString latestReplyNote() const;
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
    DatabaseMemberSource m_memberSource;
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

    QLabel* m_intrusionCaption = nullptr;
    QLabel* m_intrusionRoom = nullptr;
    QLabel* m_situation = nullptr;
    QLabel* m_alarmList = nullptr;
    QLabel* m_lineProblem = nullptr;
    QLabel* m_soundIcon = nullptr;
    QLabel* m_soundState = nullptr;
    QLabel* m_stations = nullptr; // the other stations on a shared server
    QString m_problemNote; // what the status bar says is wrong, while it is
    void showStations();
    QLabel* m_modem = nullptr;
    QLabel* m_imageOk = nullptr;
    QLabel* m_imageError = nullptr;
    QPushButton* m_stop = nullptr;

    QLineEdit* m_getData = nullptr;
    QLineEdit* m_getData2 = nullptr;
    QLineEdit* m_getData3 = nullptr;
    QLineEdit* m_typedRoom = nullptr;
    QLineEdit* m_switchFlag = nullptr;

    QTimer* m_blinkOnTimer = nullptr;
    QTimer* m_blinkOffTimer = nullptr;
    QTimer* m_membersRetry = nullptr;
    QTimer* m_followRetry = nullptr;
    std::optional<QVector<StoredMember>> m_rowsToFollow; // read elsewhere, not yet shown
    QStringList m_shownAlarmKeys; // the alarms the intrusion display shows
};

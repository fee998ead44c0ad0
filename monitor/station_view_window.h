#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class AlarmSound;
class MemberCursor;
class MemberGrid;
class MemberPanel;
class MemberTable;
class StationLink;
class StationMemberSource;
class HistoryWindow;
class RoomNumberWindow;
class SmsWindow;

// The desk of a station that runs in another process: the service, or the
// station inside another desk. It shows what the station tells (the alarms
// waiting, the modem, the alarm line, the members), blinks and sounds while
// an alarm waits, and acts only by the station's commands: the stop button
// (F12 from any window of the desk) acknowledges the alarms shown, and the
// member panel adds, changes and deletes members at the station. A station gone is
// said in red as soon as the link counts it gone; the window then keeps
// what it last had and refuses to act until the link is back.
class StationViewWindow : public QMainWindow {
    Q_OBJECT
public:
    // stationName: what the window calls the station until it has said its name.
    StationViewWindow(StationLink& link, const QString& stationName, AlarmSound& sound, QWidget* parent = nullptr);
    ~StationViewWindow() override;

    // The alarms the stop button acknowledges, by key.
    QStringList shownAlarmKeys() const { return m_shownAlarmKeys; }
    MemberPanel* memberPanel() const { return m_panel; }

public Q_SLOTS:
    void acknowledgeAlarms();
    void checkModem();
    void openTestSmsDialog();
    void openHistoryWindow();
    void openDutySettings();
    void openRoomNumberWindow();
    void openSmsWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildSituationFrame();
    void buildMembers();
    void followMembers();
    void showFoundRecord(const QString& room);
    void showAlarms();
    void showConnection();
    void showModem();
    void showAlarmLine();
    void showAge();
    void showAcknowledged(const QStringList& rooms, const QString& by, bool byReply, const QDateTime& at);
    void showResult(const QString& id, bool ok, const QString& error);
    void showTestVerdict(const QJsonObject& attempt);
    bool refusedWhileAway();
    QString stationName() const;
    void blink();
    void fitAlarmList();

    StationLink& m_link;
    QString m_stationName;
    AlarmSound& m_sound;
    std::unique_ptr<StationMemberSource> m_memberSource;
    MemberTable* m_table = nullptr;
    MemberCursor* m_cursor = nullptr;
    MemberPanel* m_panel = nullptr;
    MemberGrid* m_grid = nullptr;
    QWidget* m_panelPlace = nullptr;
    QTimer* m_followRetry = nullptr;
    QPointer<HistoryWindow> m_history;
    QPointer<RoomNumberWindow> m_roomNumbers;
    QPointer<SmsWindow> m_sms;
    QLabel* m_connection = nullptr;
    QLabel* m_imageOk = nullptr;
    QLabel* m_imageError = nullptr;
    QLabel* m_situation = nullptr;
    QLabel* m_intrusionCaption = nullptr;
    QLabel* m_intrusionRoom = nullptr;
    QLabel* m_alarmList = nullptr;
    QLabel* m_lineProblem = nullptr;
    QLabel* m_modem = nullptr;
    QLabel* m_age = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_blink = nullptr;
    QTimer* m_ageTimer = nullptr;
    QStringList m_shownAlarmKeys;
    QStringList m_alarmLines;
    QSet<QString> m_toldShown; // the alarms the station heard this desk showed
    QString m_foundRoom; // an alarm's room, while no members are read yet
    QStringList m_pendingCommands; // ids sent, whose result the operator hears of
    bool m_blinkOn = false;
};

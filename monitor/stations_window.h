#pragma once

#include "core/shown_text.h"
#include "station/station_roll.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class DatabaseThread;
class QLabel;
class QTableWidget;

// "สถานีอื่น": every station's waiting alarms in one list (station, room and
// member, time, stage, who took it), read every half second while the window is
// open, with the time of the last reading; and the other stations that share
// the server, each with its latest heartbeat: when, its modem and signal,
// its alarms not acknowledged; a silent one in red. "รับเรื่อง" takes the
// chosen alarm for this desk, and the window renews the take while it is open.
class StationsWindow : public QDialog {
    Q_OBJECT
public:
    static inline const ShownText kTitle = QT_TRANSLATE_NOOP("Kestravo", "สถานีอื่น");

    // desk: how the others see this desk's takes.
    StationsWindow(DatabaseThread& database, const QString& desk, QWidget* parent = nullptr);

    // Takes the alarm in row of the open alarms' list.
    void takeAlarm(int row);
    // Well inside the lease, so that a take held by an open window never lapses.
    static constexpr int kRenewEveryMs = 30 * 1000;

    // For the status bar: "สถานีอื่น 2: ปกติ", or how many are silent or
    // without their modem; problem when any is.
    static QString summary(const QList<StationBeat>& others, bool* problem);

private:
    void showStations();
    void showOpenAlarms();
    void renewTakes();

    DatabaseThread& m_database;
    QString m_desk;
    QTableWidget* m_grid = nullptr;
    QTableWidget* m_openAlarms = nullptr;
    QLabel* m_readAt = nullptr;
    QStringList m_taken; // the alarms this window took
    QString m_asked;     // the take the operator asked for last, until answered
};

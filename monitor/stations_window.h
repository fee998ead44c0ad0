#pragma once

#include "core/shown_text.h"
#include "station/station_roll.h"

#include <QDialog>
#include <QList>

class DatabaseThread;
class QTableWidget;

// "สถานีอื่น": the other stations that share the server, each with its
// latest heartbeat: when, its modem and signal, its alarms not acknowledged;
// a silent one in red. Follows every reading of the heartbeats.
class StationsWindow : public QDialog {
    Q_OBJECT
public:
    static inline const ShownText kTitle = QT_TRANSLATE_NOOP("Kestravo", "สถานีอื่น");

    explicit StationsWindow(DatabaseThread& database, QWidget* parent = nullptr);

    // For the status bar: "สถานีอื่น 2: ปกติ", or how many are silent or
    // without their modem; problem when any is.
    static QString summary(const QList<StationBeat>& others, bool* problem);

private:
    void showStations();

    DatabaseThread& m_database;
    QTableWidget* m_grid = nullptr;
};

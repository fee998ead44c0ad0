#pragma once

#include <QString>
#include <QStringList>

class AlarmSound;
class AlarmWatch;
class AlertDesk;
class DatabaseThread;
class HistoryStore;
class SmsSender;

// The long-lived services the main window shows and commands. The watch,
// the desk and the sender live on the alarm thread, the database and the
// history on the database thread: the window uses their thread-safe
// commands and state, and their signals reach it queued.
struct AlarmServices {
    DatabaseThread& database;
    AlarmWatch& watch;
    AlertDesk& desk;
    SmsSender& sender;
    HistoryStore& history;
    AlarmSound& sound;
    QString stationName;
    // The options that start this very station again (for its autostart entry).
    QStringList stationArguments;
};

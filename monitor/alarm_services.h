#pragma once

#include <QString>

class AlarmSound;
class AlarmWatch;
class AlertDesk;
class HistoryStore;
class MemberChanges;
class MemberStore;
class SmsSender;

// The long-lived services the main window shows and commands.
struct AlarmServices {
    MemberStore& store;
    MemberChanges& changes;
    AlarmWatch& watch;
    AlertDesk& desk;
    SmsSender& sender;
    HistoryStore& history;
    AlarmSound& sound;
    QString stationName;
};

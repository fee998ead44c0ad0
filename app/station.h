#pragma once

#include "monitor/alarm_services.h"
#include "monitor/alarm_sound.h"
#include "monitor/alarm_watch.h"
#include "monitor/alert_desk.h"
#include "platform/history_store.h"
#include "platform/member_changes.h"
#include "platform/port_map.h"
#include "sms/modem/sms_sender.h"

class MemberStore;

// What runs for the whole life of the program, whatever the windows do: the
// watch on the alarm line, the desk that turns reports into alerts, the
// sender that owns the modem and the history that keeps what they did. The
// windows only show them and pass on the operator's commands.
struct Station {
    Station(MemberStore& memberStore, const PortMap& portMap, const QString& stationName = {});

    void start()
    {
        watch.start();
        changes.start();
        sender.checkModem();
    }

    AlarmServices services() { return {store, changes, watch, desk, sender, history, sound, name}; }

    MemberStore& store;
    PortMap ports;
    QString name; // tells this station's history from another's
    HistoryStore history;
    MemberChanges changes;
    AlarmWatch watch;
    SmsSender sender;
    AlertDesk desk;
    AlarmSound sound;
};

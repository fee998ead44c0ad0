#pragma once

#include "monitor/alarm_watch.h"
#include "monitor/alert_desk.h"
#include "platform/port_map.h"
#include "sms/modem/sms_sender.h"

class MemberStore;

// What runs for the whole life of the program, whatever the windows do: the
// watch on the alarm line, the desk that turns reports into alerts and the
// sender that owns the modem. The windows only show them and pass on the
// operator's commands.
struct Station {
    Station(MemberStore& memberStore, const PortMap& portMap)
        : store(memberStore), ports(portMap), watch(ports), sender(ports), desk(store, sender)
    {
        QObject::connect(&watch, &AlarmWatch::reportRead, &desk, &AlertDesk::raise);
    }

    void start() { watch.start(); }

    MemberStore& store;
    PortMap ports;
    AlarmWatch watch;
    SmsSender sender;
    AlertDesk desk;
};

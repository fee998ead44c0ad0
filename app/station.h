#pragma once

#include "monitor/alarm_services.h"
#include "monitor/alarm_sound.h"
#include "monitor/alarm_watch.h"
#include "monitor/alert_desk.h"
#include "platform/database_thread.h"
#include "platform/history_store.h"
#include "platform/port_map.h"
#include "platform/worker_thread.h"
#include "sms/modem/sms_sender.h"

#include <memory>

// What runs for the whole life of the program, whatever the windows do.
// The alarm thread holds the watch on the alarm line, the desk that turns
// reports into alerts and the sender that owns the modem; the database
// thread (given) holds the members and the history that keeps what they did.
// The GUI thread holds only the sound and the windows, which show the
// services and pass on the operator's commands.
struct Station {
    Station(DatabaseThread& database, const PortMap& portMap, const QString& stationName = {});
    // Ends the alarm thread: the modem is left ready for commands.
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // This station's name: the one given, else the host's.
    static QString nameOf(const QString& given);
    // Where a station's history entries wait while a shared server is away.
    static QString spoolPathOf(const QString& stationName);

    void start();

    AlarmServices services()
    {
        return {database, watch, desk, sender, history, sound, name, startArguments()};
    }
    // The options that start this very station again.
    QStringList startArguments() const;

private:
    // The services of the alarm thread, made, run and destroyed on it.
    struct AlarmSide {
        AlarmSide(DatabaseThread& database, const PortMap& ports)
            : watch(ports), sender(ports), desk(database, sender) {}
        AlarmWatch watch;
        SmsSender sender;
        AlertDesk desk;
    };
    WorkerThread m_alarmThread;
    std::unique_ptr<AlarmSide> m_alarmSide;

public:
    DatabaseThread& database;
    PortMap ports;
    QString name; // tells this station's history from another's
    QString givenName; // as given on the command line, empty for the host's
    HistoryStore& history;
    AlarmWatch& watch;
    SmsSender& sender;
    AlertDesk& desk;
    AlarmSound sound;
};

#pragma once

#include "alarm/alarm_services.h"
#include "alarm/alarm_sound.h"
#include "alarm/alarm_watch.h"
#include "alarm/alert_desk.h"
#include "storage/database_thread.h"
#include "storage/history_store.h"
#include "serial/port_map.h"
#include "core/worker_thread.h"
#include "modem/sms_sender.h"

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

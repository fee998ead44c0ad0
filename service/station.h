#pragma once

#include "service/journal_thread.h"
#include "service/station_recorder.h"
#include "alarm/alarm_watch.h"
#include "alarm/alert_desk.h"
#include "alarm/phone_replies.h"
#include "alarm/station_notices.h"
#include "station/database_thread.h"
#include "history/history_store.h"
#include "serial/port_map.h"
#include "core/worker_thread.h"
#include "modem/sms_sender.h"
#include "service/service_notifier.h"
#include "service/station_events.h"

#include <memory>

// What runs for the whole life of the program, whatever the windows do.
// The alarm thread holds the watch on the alarm line, the desk that turns
// reports into alerts and the sender that owns the modem; the database
// thread (given) holds the members and the history that keeps what they did.
// Nothing here needs a screen: the desk's windows and its alarm sound show
// the services and pass on the operator's commands.
struct Station {
    Station(DatabaseThread& database, const PortMap& portMap, const QString& stationName = {});
    // A clean stop: no attempt starts any more, the one that has spoken to
    // the modem gets its answer (kMostStopWaitMs at most), everything is in
    // the journal, and the alarm thread ends with the modem left ready for
    // commands.
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // This station's name: the one given, else the host's.
    static QString nameOf(const QString& given);
    // The station's journal for the member database at location: one per
    // station and database, in the application's data folder.
    static QString journalPathOf(const QString& stationName, const QString& location);
    // Where an earlier version kept the history entries that waited.
    static QString oldSpoolPathOf(const QString& stationName);

    // Reads the journal back (what a run stopped before it finished goes on),
    // then opens the lines; the service manager hears it is ready once both are open.
    void start();

    // The longest an attempt under way may hold the stop: the modem's answer
    // limits, one after the other.
    static constexpr int kMostStopWaitMs = 80000;
    // The longest the sender waits for the journal before the modem hears
    // of an alert.
    static constexpr int kMostJournalWaitMs = 200;

    // What happened, numbered, for the desks.
    StationEvents& events() { return *m_events; }
    // An event of the station's own, into its history by the journal; from any thread.
    void keepEvent(const HistoryStore::EventEntry& entry);

    // The options that start this very station again.
    QStringList startArguments() const;

private:
    // The services of the alarm thread, made, run and destroyed on it.
    struct AlarmSide {
        AlarmSide(DatabaseThread& database, const PortMap& ports)
            : watch(ports), sender(ports), desk(database, sender), replies(desk, sender, database),
              notices(desk, sender, database), notifier(watch, sender) {}
        AlarmWatch watch;
        SmsSender sender;
        AlertDesk desk;
        PhoneReplies replies;
        StationNotices notices;
        ServiceNotifier notifier;
    };
    JournalThread m_journalThread;
    WorkerThread m_alarmThread;
    std::unique_ptr<AlarmSide> m_alarmSide;
    std::unique_ptr<StationRecorder> m_recorder; // used on the journal's thread
    void keepRecords();
    void publishEvents();
    std::unique_ptr<StationEvents> m_events; // on the journal's thread, behind the records
    QString m_journalRemadeTold; // on the alarm thread

public:
    DatabaseThread& database;
    PortMap ports;
    QString name; // tells this station's history from another's
    QString givenName; // as given on the command line, empty for the host's
    HistoryStore& history;
    AlarmWatch& watch;
    SmsSender& sender;
    AlertDesk& desk;
    PhoneReplies& replies;
    StationNotices& notices; // lives on the alarm thread
};

#include "app/station.h"

#include "app/history_recording.h"
#include "platform/member_store.h"

#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace {

// Where this station's history entries wait while a shared server is away:
// a file of its own, named after the station, on this machine.
QString spoolPathOf(const QString& station)
{
    QString name = station;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("history waiting %1.sqlite").arg(name));
}

} // namespace

Station::Station(MemberStore& memberStore, const PortMap& portMap, const QString& stationName)
    : store(memberStore), ports(portMap),
      name(stationName.isEmpty() ? QSysInfo::machineHostName() : stationName), changes(store),
      watch(ports),
      sender(ports), desk(store, sender)
{
    history.open(store.location(), spoolPathOf(name));
    changes.setOwnWriter(history.connectionName());
    // Connected before any window is: an event is recorded before it is shown.
    QObject::connect(&desk, &AlertDesk::alarmDecided, &history, [this](const Alert& alert) {
        history.recordAlarm(HistoryRecording::alarmEntry(alert, name));
    });
    QObject::connect(&desk, &AlertDesk::acknowledged, &history, [this](const QList<Alert>& alerts) {
        QStringList keys;
        for (const Alert& alert : alerts)
            keys.append(alert.key);
        history.recordAcknowledged(keys, QDateTime::currentDateTime());
    });
    QObject::connect(&sender, &SmsSender::attemptRecorded, &history,
                     [this](const SmsSender::AttemptRecord& record) {
                         history.recordAttempt(HistoryRecording::attemptEntry(record));
                     });
    QObject::connect(&sender, &SmsSender::modemChecked, &history,
                     [this](const ModemStatus& status, const ModemStatus& previous) {
                         // A change between ready and not ready, and a first check that fails.
                         const bool first = previous.state == ModemStatus::State::Unknown;
                         const bool changed = first ? !status.isReady()
                                                    : status.isReady() != previous.isReady();
                         if (!changed)
                             return;
                         history.recordEvent({name, status.checkedAt,
                                              status.isReady() ? HistoryStore::kModemReady
                                                               : HistoryStore::kModemNotReady,
                                              status.text(), status.words});
                     });
    QObject::connect(&sender, &SmsSender::alertFinished, &history,
                     [this](const SmsSender::AlertRun& run) {
                         if (!run.alert.isTest)
                             return;
                         const SmsSender::NumberReport& n = run.numbers[0];
                         history.recordEvent({name, QDateTime::currentDateTime(), HistoryStore::kTestSms,
                                              n.number + QLatin1Char(' ') +
                                                  (n.state == SmsSender::NumberState::Sent
                                                       ? HistoryStore::kSent
                                                       : HistoryStore::kNotSent),
                                              n.modemWords});
                     });
    QObject::connect(&desk, &AlertDesk::changed, &sound,
                     [this] { sound.setAlarmed(!desk.unacknowledged().isEmpty()); });
    QObject::connect(&watch, &AlarmWatch::reportRead, &desk, &AlertDesk::raise);
}

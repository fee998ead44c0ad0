#include "app/station.h"

#include "app/history_recording.h"
#include "storage/private_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

QString Station::nameOf(const QString& given)
{
    return given.isEmpty() ? QSysInfo::machineHostName() : given;
}

QString Station::spoolPathOf(const QString& stationName)
{
    // A file of its own, named after the station, on this machine.
    const QString name = PrivateFiles::fileNamePart(nameOf(stationName));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("history waiting %1.sqlite").arg(name));
}

Station::Station(DatabaseThread& databaseThread, const PortMap& portMap, const QString& stationName)
    : m_alarmThread(QStringLiteral("kestravo alarms")),
      m_alarmSide(m_alarmThread.runAndWait(
          [&] { return std::make_unique<AlarmSide>(databaseThread, portMap); })),
      database(databaseThread), ports(portMap), name(nameOf(stationName)), givenName(stationName),
      history(databaseThread.history()), watch(m_alarmSide->watch), sender(m_alarmSide->sender),
      desk(m_alarmSide->desk)
{
    // The history lives on the database thread: each entry is handed to it
    // as a value, after the alert went to the sender.
    QObject::connect(&desk, &AlertDesk::alarmDecided, &desk, [this](const Alert& alert) {
        history.recordAlarm(HistoryRecording::alarmEntry(alert, name));
    });
    QObject::connect(&desk, &AlertDesk::acknowledged, &desk, [this](const QList<Alert>& alerts) {
        QStringList keys;
        for (const Alert& alert : alerts)
            keys.append(alert.key);
        history.recordAcknowledged(keys, QDateTime::currentDateTime());
    }, Qt::DirectConnection);
    QObject::connect(&desk, &AlertDesk::alarmRepeated, &desk, [this](const Alert& alert, const QDateTime& at) {
        history.recordRepeat(alert.key, at);
    });
    QObject::connect(&desk, &AlertDesk::alarmEscalated, &desk,
                     [this](const Alert& alert, const QStringList& numbers) {
                         history.recordEscalation(alert.key, alert.escalatedAt, numbers);
                     });
    desk.setStationName(name);
    QObject::connect(&sender, &SmsSender::attemptRecorded, &sender,
                     [this](const SmsSender::AttemptRecord& record) {
                         history.recordAttempt(HistoryRecording::attemptEntry(record));
                     });
    QObject::connect(&sender, &SmsSender::statusReportRead, &sender, [this](const StatusReport& report) {
        history.recordDelivery(HistoryRecording::deliveryEntry(report));
    });
    QObject::connect(&sender, &SmsSender::modemChecked, &sender,
                     [this](const ModemStatus& status, const ModemStatus& previous) {
                         // A change between ready and not ready, and a first check that fails.
                         const bool first = previous.state == ModemStatus::State::Unknown;
                         const bool changed = first ? !status.isReady()
                                                    : status.isReady() != previous.isReady();
                         if (status.isReady() && !status.reportsOffered && previous.reportsOffered)
                             history.recordEvent({name, status.checkedAt, HistoryStore::kModemNoReports,
                                                  ModemStatus::reportsNote(), status.words});
                         if (!changed)
                             return;
                         history.recordEvent({name, status.checkedAt,
                                              status.isReady() ? HistoryStore::kModemReady
                                                               : HistoryStore::kModemNotReady,
                                              status.text(), status.words});
                     });
    QObject::connect(&sender, &SmsSender::alertFinished, &sender,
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

Station::~Station()
{
    m_alarmThread.runAndWait([this] {
        m_alarmSide->sender.shutdown();
        m_alarmSide.reset();
    });
    m_alarmThread.stop();
}

QStringList Station::startArguments() const
{
    const DatabaseState state = database.state();
    const QString location = state.server ? state.display : QFileInfo(state.display).absoluteFilePath();
    QStringList arguments{QStringLiteral("--database"), location,
                          QStringLiteral("--alarm-port"), ports.alarmDevice,
                          QStringLiteral("--modem-port"), ports.modemDevice};
    if (!givenName.isEmpty())
        arguments << QStringLiteral("--station") << givenName;
    return arguments;
}

void Station::start()
{
    watch.start();
    database.start();
    sender.checkModem();
}

#include "service/running_station.h"

#include "core/alarm_trace.h"
#include "database/database_address.h"
#include "serial/port_users.h"
#include "service/station.h"
#include "station/database_thread.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

RunningStation::RunningStation() = default;

RunningStation::~RunningStation()
{
    if (m_station || m_database)
        stop(m_exitCode);
}

bool RunningStation::open(const StartOptions& options)
{
    m_options = options;
    if (options.trace)
        AlarmTrace::toStandardError();
    else
        AlarmTrace::fromEnvironment();
    // One station per member file and per serial port.
    if (const auto holder = m_locks.acquire(options.databasePath, options.ports)) {
        m_problem = StationLocks::refusal(*holder);
        m_holderPid = holder->pid;
        m_exitCode = kRefused;
        return false;
    }
    // Said, not refused: the station still watches the alarms.
    const QString others = PortUsers::warningFor(options.ports.modemDevice);
    if (!others.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(others));
    m_database = std::make_unique<DatabaseThread>();
    QString error;
    if (!m_database->open(options.databasePath, Station::journalPathOf(options.station, options.databasePath),
                          &error, Station::oldSpoolPathOf(options.station))) {
        m_problem = QStringLiteral("cannot use the member database %1").arg(error);
        m_exitCode = kDatabaseUnusable;
        m_database.reset();
        m_locks.release();
        return false;
    }
    // A server away at the start is waited for no longer than a connection's
    // own limit: the station alerts from the members last read, its name not locked.
    const auto address = DatabaseAddress::parse(options.databasePath);
    if (address && address->isServer()) {
        switch (m_serverName.take(*address, Station::nameOf(options.station))) {
        case ServerStationLock::Outcome::Taken:
            break;
        case ServerStationLock::Outcome::HeldByAnother:
            m_problem = QStringLiteral("สถานีชื่อ %1 ทำงานอยู่แล้วบนฐานข้อมูล %2 (%3) จึงไม่เริ่มทำงานซ้ำ: "
                                       "ให้แต่ละสถานีมีชื่อของตัวเอง (--station)")
                            .arg(Station::nameOf(options.station), address->display(), m_serverName.holder());
            m_exitCode = kRefused;
            m_database->stop(kDatabaseEndMs);
            m_database.reset();
            m_locks.release(); // nothing held while the refusal is shown
            return false;
        case ServerStationLock::Outcome::ServerAway:
            std::fprintf(stderr, "%s: the server is away: this station's name is not locked on it (%s)\n",
                         qPrintable(QCoreApplication::applicationName()), qPrintable(m_serverName.lastError()));
            break;
        }
    }
    return true;
}

Station& RunningStation::make()
{
    Q_ASSERT(m_database && !m_station);
    m_station = std::make_unique<Station>(*m_database, m_options.ports, m_options.station);
    const auto address = DatabaseAddress::parse(m_options.databasePath);
    if (address && address->isServer())
        keepServerName();
    return *m_station;
}

void RunningStation::keepServerName()
{
    // Said on standard error and in the history; the station goes on alerting
    // whatever its name's lock does.
    Station* station = m_station.get();
    // A test hook: the tests do not wait half a minute for each look.
    if (const int ms = qEnvironmentVariableIntValue("KESTRAVO_TEST_NAME_KEEP_MS"); ms > 0)
        ServerNameKeeper::setKeepEveryMs(ms);
    m_serverName.keep([station](ServerStationLock::Outcome outcome, const QString& why) {
        if (outcome == ServerStationLock::Outcome::ServerAway)
            return; // the database thread says that the server is away
        const bool taken = outcome == ServerStationLock::Outcome::HeldByAnother;
        const QString text =
            taken ? QStringLiteral("สถานีอื่นใช้ชื่อ %1 บนฐานข้อมูลนี้อยู่ (%2): ให้แต่ละสถานีมีชื่อของตัวเอง (--station)")
                        .arg(station->name, why)
                  : QStringLiteral("สถานี %1 ถือชื่อของตัวเองบนฐานข้อมูลอีกครั้ง").arg(station->name);
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
        station->keepEvent({station->name, QDateTime::currentDateTime(),
                            taken ? HistoryStore::kStationNameTaken : HistoryStore::kStationNameKept, text, why});
    });
}

int RunningStation::stop(int exitCode)
{
    m_station.reset(); // the alarm thread, after the attempt under way
    if (m_database && !m_database->stop(kDatabaseEndMs)) {
        std::fprintf(stderr, "%s: the database does not answer; leaving it\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::fflush(stderr);
        std::_Exit(exitCode);
    }
    m_database.reset();
    if (!m_serverName.stop(ServerNameKeeper::kStopMs)) {
        std::fprintf(stderr, "%s: the server holding the station's name does not answer; leaving it\n",
                     qPrintable(QCoreApplication::applicationName()));
        std::fflush(stderr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

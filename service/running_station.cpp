#include "service/running_station.h"

#include "core/alarm_trace.h"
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
        return false;
    }
    return true;
}

Station& RunningStation::make()
{
    Q_ASSERT(m_database && !m_station);
    m_station = std::make_unique<Station>(*m_database, m_options.ports, m_options.station);
    return *m_station;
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
    return exitCode;
}

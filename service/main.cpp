// kestravo-station: the station with no windows, as a service runs it. It
// owns the alarm line, the modem, the journal and the database thread; the
// shell commands work here as in the desk.
#include "service/command_line.h"
#include "service/desk_server.h"
#include "service/running_station.h"
#include "service/shell_commands.h"
#include "service/station.h"
#include "service/station_config.h"
#include "service/stop_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

int fail(const QString& why, int code)
{
    std::fprintf(stderr, "kestravo-station: %s\n", qPrintable(why));
    return code;
}

// The command line, with the station's file in front when there is one: the
// one --config names, else /etc/kestravo/STATION.conf for --station STATION.
CommandLine readOptions(const QStringList& arguments)
{
    CommandLine given = parseCommandLine(arguments);
    if (!given.options)
        return given;
    QString path = given.options->configPath;
    if (path.isEmpty() && !given.options->station.isEmpty()) {
        const QString usual = StationConfig::pathFor(given.options->station);
        if (QFileInfo::exists(usual))
            path = usual;
    }
    if (path.isEmpty())
        return given;
    QString error;
    const QStringList fromFile = StationConfig::argumentsFrom(path, &error);
    if (!error.isEmpty())
        return {std::nullopt, error};
    return parseCommandLine(QStringList{arguments.first()} + fromFile + arguments.mid(1));
}

// The service's runtime folder (systemd's RuntimeDirectory=), else the user's.
QString runtimeFolder()
{
    const QString service = qEnvironmentVariable("RUNTIME_DIRECTORY");
    if (!service.isEmpty())
        return service.section(QLatin1Char(':'), 0, 0);
    const QString user = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return user.isEmpty() ? QDir::tempPath() : user;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The desk's name: the same data folder, journal and settings.
    QCoreApplication::setApplicationName(QStringLiteral("kestravo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestravo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));

    const CommandLine commandLine = readOptions(QCoreApplication::arguments());
    if (!commandLine.options)
        return fail(commandLine.error + QStringLiteral("\nTry 'kestravo-station --help'."), 2);
    if (const std::optional<int> done = runShellCommand(*commandLine.options))
        return *done;

    RunningStation running;
    if (!running.open(*commandLine.options))
        return fail(running.problem(), running.exitCode());
    Station& station = running.make();
    int exitCode = 0;
    {
        // The desks' way in; a station that cannot open it still alerts.
        DeskServer desks(station);
        const QString path = DeskServer::socketPathFor(runtimeFolder(), station.name);
        QString error;
        if (!desks.listen(path, &error))
            std::fprintf(stderr, "kestravo-station: no desk can connect at %s: %s\n", qPrintable(path), qPrintable(error));
        quitOnStopSignals();
        station.start();
        exitCode = QCoreApplication::exec();
    } // the desks first, then the station
    return running.stop(exitCode);
}

#include "app/desk_language.h"
#include "app/window_directory.h"
#include "link/station_link.h"
#include "link/station_sockets.h"
#include "monitor/station_view_window.h"
#include "service/command_line.h"
#include "service/desk_server.h"
#include "service/running_station.h"
#include "service/shell_commands.h"
#include "service/station.h"
#include "service/stop_signals.h"
#include "ui/alarm_sound.h"
#include "ui/operator_message.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kestravo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestravo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));
}

void installLanguage(const StartOptions& options)
{
    const QString language = DeskLanguage::chosen(options.language);
    if (!DeskLanguage::install(*QCoreApplication::instance(), language))
        std::fprintf(stderr, "kestravo: the %s translation is missing\n", qPrintable(language));
}

// A desk of a station that runs in another process: it ends with its window,
// and the station goes on alerting.
int runView(const QString& socketPath, const QString& stationName)
{
    std::fprintf(stderr, "kestravo: a desk of the station running at %s\n", qPrintable(socketPath));
    StationLink link(socketPath);
    AlarmSound sound;
    StationViewWindow window(link, stationName, sound);
    quitOnStopSignals();
    link.open();
    window.show();
    return QCoreApplication::exec();
}

int runStation(const StartOptions& options)
{
    installLanguage(options);
    // A station named on the command line, and nothing of its own, that runs
    // already: this desk shows it. Given its own member file or ports, it is
    // a station, refused when those or its name are another's.
    if (!options.station.isEmpty() && !options.thingsGiven) {
        const QString socket = StationSockets::ofStation(options.station);
        if (!socket.isEmpty())
            return runView(socket, options.station);
    }
    // Nothing named at all, and one station runs on this machine (the
    // service, most often): this desk is its desk. With none, or several
    // to choose from, the desk starts its own station as it always did.
    if (options.station.isEmpty() && !options.thingsGiven) {
        const QStringList running = StationSockets::answering();
        if (running.size() == 1)
            return runView(running.first(), StationSockets::stationNameOf(running.first()));
    }
    QApplication::setQuitOnLastWindowClosed(false);
    RunningStation running;
    if (!running.open(options)) {
        // The station that holds these ports or this member file: another desk of it.
        const QString socket = StationSockets::ofProcess(running.holderPid());
        if (!socket.isEmpty()) {
            QApplication::setQuitOnLastWindowClosed(true);
            return runView(socket, Station::nameOf(options.station));
        }
        std::fprintf(stderr, "kestravo: %s\n", qPrintable(running.problem()));
        if (running.refused())
            OperatorMessage::error(nullptr, OperatorMessage::kErrorTitle, running.problem());
        return running.exitCode();
    }
    Station& station = running.make();
    int exitCode = 0;
    {
        // Other desks (a script, another program) may watch this station too.
        DeskServer desks(station);
        QString error;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (!runtime.isEmpty() && !desks.listen(DeskServer::socketPathFor(runtime, station.name), &error))
            std::fprintf(stderr, "kestravo: no other desk can connect: %s\n", qPrintable(error));
        WindowDirectory windows(station);
        QObject::connect(&windows, &WindowDirectory::allWindowsClosed, qApp, &QCoreApplication::quit);
        quitOnStopSignals();
        station.start();
        windows.showMainWindow();
        exitCode = QCoreApplication::exec();
    } // the windows first, then the station (after the attempt under way)
    return running.stop(exitCode);
}

} // namespace

int main(int argc, char* argv[])
{
    // The history is read, and members imported, where no display may be.
    std::unique_ptr<QCoreApplication> app;
    if (needsNoDisplay(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    nameApplication();

    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments());
    if (!commandLine.options) {
        std::fprintf(stderr, "kestravo: %s\nTry 'kestravo --help'.\n",
                     qPrintable(commandLine.error));
        return 2;
    }
    if (const std::optional<int> done = runShellCommand(*commandLine.options))
        return *done;
    return runStation(*commandLine.options);
}

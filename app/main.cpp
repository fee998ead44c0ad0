#include "app/check_command.h"
#include "app/command_line.h"
#include "core/alarm_trace.h"
#include "app/desk_language.h"
#include "app/history_command.h"
#include "app/import_command.h"
#include "app/set_command.h"
#include "app/station.h"
#include "app/station_locks.h"
#include "app/stop_signals.h"
#include "app/window_directory.h"
#include "station/database_thread.h"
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

// How long the end of the program waits for the database thread: a thread
// held in a driver call by a server that does not answer is left behind.
constexpr int kDatabaseEndMs = 3000;

int runStation(const StartOptions& options)
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (options.trace)
        AlarmTrace::toStandardError();
    else
        AlarmTrace::fromEnvironment();
    const QString language = DeskLanguage::chosen(options.language);
    if (!DeskLanguage::install(*QCoreApplication::instance(), language))
        std::fprintf(stderr, "kestravo: the %s translation is missing\n", qPrintable(language));
    // One copy of the program per member file and per serial port.
    StationLocks locks;
    if (const auto holder = locks.acquire(options.databasePath, options.ports)) {
        const QString refusal = StationLocks::refusal(*holder);
        std::fprintf(stderr, "kestravo: %s\n", qPrintable(refusal));
        OperatorMessage::error(nullptr, OperatorMessage::kErrorTitle, refusal);
        return 3;
    }
    auto database = std::make_unique<DatabaseThread>();
    QString error;
    if (!database->open(options.databasePath, Station::journalPathOf(options.station, options.databasePath),
                        &error, Station::oldSpoolPathOf(options.station))) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n", qPrintable(error));
        return 1;
    }
    int exitCode = 0;
    {
        Station station(*database, options.ports, options.station);
        WindowDirectory windows(station);
        QObject::connect(&windows, &WindowDirectory::allWindowsClosed, qApp, &QCoreApplication::quit);
        quitOnStopSignals();
        station.start();
        windows.showMainWindow();
        exitCode = QCoreApplication::exec();
    } // the windows, then the alarm thread (after the attempt under way), end here
    if (!database->stop(kDatabaseEndMs)) {
        // Every history entry not yet written is in the journal already, and
        // is written at the next start.
        std::fprintf(stderr, "kestravo: the database does not answer; leaving it\n");
        std::fflush(stderr);
        std::_Exit(exitCode);
    }
    return exitCode;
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
    if (commandLine.options->history)
        return runHistoryCommand(*commandLine.options);
    if (!commandLine.options->importPath.isEmpty())
        return runImportCommand(*commandLine.options);
    if (commandLine.options->check)
        return runCheckCommand(*commandLine.options);
    if (commandLine.options->set)
        return runSetCommand(*commandLine.options);
    return runStation(*commandLine.options);
}

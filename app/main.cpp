#include "app/command_line.h"
#include "app/history_command.h"
#include "app/import_command.h"
#include "app/station.h"
#include "app/window_directory.h"
#include "platform/member_store.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("kestravo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kestravo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));
}

int runStation(const StartOptions& options)
{
    QApplication::setQuitOnLastWindowClosed(false);
    MemberStore store;
    if (!store.open(options.databasePath)) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n",
                     qPrintable(store.lastError()));
        return 1;
    }
    Station station(store, options.ports, options.station);
    WindowDirectory windows(station);
    QObject::connect(&windows, &WindowDirectory::allWindowsClosed, qApp, &QCoreApplication::quit);
    station.start();
    windows.showMainWindow();
    return QCoreApplication::exec();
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
    return runStation(*commandLine.options);
}

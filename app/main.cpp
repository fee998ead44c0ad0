#include "app/command_line.h"
#include "app/station.h"
#include "app/window_directory.h"
#include "platform/member_store.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestravo"));
    QApplication::setOrganizationName(QStringLiteral("Kestravo"));
    QApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    const CommandLine commandLine = parseCommandLine(QApplication::arguments());
    if (!commandLine.options) {
        std::fprintf(stderr, "kestravo: %s\nTry 'kestravo --help'.\n",
                     qPrintable(commandLine.error));
        return 2;
    }

    MemberStore store;
    if (!store.open(commandLine.options->databasePath)) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n",
                     qPrintable(store.lastError()));
        return 1;
    }

    Station station(store, commandLine.options->ports);
    WindowDirectory windows(station);
    QObject::connect(&windows, &WindowDirectory::allWindowsClosed, &app, &QApplication::quit);
    station.start();
    windows.showMainWindow();
    return app.exec();
}

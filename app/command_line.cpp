#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

// The folder is built from the application's organization and name, so these have to be set before
// the first call. It is not made here.
QString defaultDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(folder).filePath(QStringLiteral("database sms.sqlite"));
}

PortMap defaultPorts()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("COM1"), QStringLiteral("COM2")};
#else
    return {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")};
#endif
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watches the rooms' intrusion alarms and alerts by SMS."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The member database (SQLite)."),
                                      QStringLiteral("file"), defaultDatabasePath());
    const QCommandLineOption alarmPort(QStringLiteral("alarm-port"),
                                       QStringLiteral("Serial port 1: alarm and programming line."),
                                       QStringLiteral("device"), defaultPorts().alarmDevice);
    const QCommandLineOption modemPort(QStringLiteral("modem-port"),
                                       QStringLiteral("Serial port 2: GSM modem."),
                                       QStringLiteral("device"), defaultPorts().modemDevice);
    parser.addOptions({database, alarmPort, modemPort});

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument: %1")
                           .arg(parser.positionalArguments().join(QLatin1Char(' ')));
        return result;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    StartOptions options;
    options.databasePath = parser.value(database);
    options.ports = {parser.value(alarmPort), parser.value(modemPort)};
    for (const QString& value : {options.databasePath, options.ports.alarmDevice,
                                 options.ports.modemDevice}) {
        if (value.isEmpty()) {
            result.error = QStringLiteral("an option was given an empty value");
            return result;
        }
    }
    result.options = options;
    return result;
}

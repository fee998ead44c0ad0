#include "service/command_line.h"

#include "database/database_address.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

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

namespace {
// "--set" given no value prints the settings: it is read as "--set=".
QStringList withBareSetFilled(QStringList arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const bool valueFollows = i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1Char('-'));
        if (arguments.at(i) == QLatin1String("--set") && !valueFollows)
            arguments[i] = QStringLiteral("--set=");
    }
    return arguments;
}
} // namespace

CommandLine parseCommandLine(const QStringList& givenArguments)
{
    const QStringList arguments = withBareSetFilled(givenArguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watches the rooms' intrusion alarms and alerts by SMS."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("The member database: a SQLite file, or a "
                                                     "server shared by several stations, "
                                                     "postgresql://user@host:port/dbname (the "
                                                     "password from PGPASSWORD or ~/.pgpass)."),
                                      QStringLiteral("file|address"), defaultDatabasePath());
    const QCommandLineOption alarmPort(QStringLiteral("alarm-port"),
                                       QStringLiteral("Serial port 1: alarm and programming line."),
                                       QStringLiteral("device"), defaultPorts().alarmDevice);
    const QCommandLineOption modemPort(QStringLiteral("modem-port"),
                                       QStringLiteral("Serial port 2: GSM modem."),
                                       QStringLiteral("device"), defaultPorts().modemDevice);
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("This station's name in the history (default: the host name)."),
                                     QStringLiteral("name"));
    const QCommandLineOption history(QStringLiteral("history"),
                                     QStringLiteral("Print the history of alarms and sends, then exit."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("History from this day (YYYY-MM-DD)."),
                                  QStringLiteral("date"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("History up to this day, inclusive (YYYY-MM-DD)."),
                                QStringLiteral("date"));
    const QCommandLineOption room(QStringLiteral("room"), QStringLiteral("History of this room only."),
                                  QStringLiteral("room"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write the history to this CSV file instead."),
                                 QStringLiteral("file"));
    const QCommandLineOption importMdb(QStringLiteral("import-mdb"),
                                       QStringLiteral("Import the members of a Jet 4 member file (.mdb), then exit."),
                                       QStringLiteral("file"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Print what the station would use and whether it "
                                                  "works (database, ports, modem) and the settings, "
                                                  "then exit; non-zero when something is missing."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("Store a setting shared by every station: duty_numbers=N,N "
                                                "(ten digits each) or escalate_minutes=M; repeat for "
                                                "more. Prints the stored settings and exits; alone, "
                                                "only prints them."),
                                 QStringLiteral("name=value"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("With --history: print the alarms and their sends as "
                                                 "one JSON document."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The desk's language: th or en (default: th, or en "
                       "where the system's locale is English)."),
        QStringLiteral("th|en"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Write one line per alarm to standard error with the times "
                                                  "of its path, from the line to the modem (also when "
                                                  "KESTRAVO_TRACE is set)."));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Read the station's options from this file: name = value "
                                                   "lines of database, alarm-port, modem-port, station, trace "
                                                   "(yes/no). The command line's own win."),
                                    QStringLiteral("file"));
    parser.addOptions({database, alarmPort, modemPort, station, history, from, to, room, csv,
                       importMdb, check, set, json, language, trace, config});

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
    options.thingsGiven = parser.isSet(database) || parser.isSet(alarmPort) || parser.isSet(modemPort);
    for (const QString& value : {options.databasePath, options.ports.alarmDevice,
                                 options.ports.modemDevice}) {
        if (value.isEmpty()) {
            result.error = QStringLiteral("an option was given an empty value");
            return result;
        }
    }
    QString addressError;
    if (!DatabaseAddress::parse(options.databasePath, &addressError)) {
        result.error = QStringLiteral("--database: %1").arg(addressError);
        return result;
    }
    options.station = parser.value(station);
    options.language = parser.value(language);
    if (!options.language.isEmpty() && options.language != QLatin1String("th") &&
        options.language != QLatin1String("en")) {
        result.error = QStringLiteral("--language: th or en, not %1").arg(options.language);
        return result;
    }
    options.history = parser.isSet(history);
    for (const auto& [option, day] : {std::pair{&from, &options.historyFilter.from},
                                      std::pair{&to, &options.historyFilter.to}}) {
        if (!parser.isSet(*option))
            continue;
        *day = QDate::fromString(parser.value(*option), Qt::ISODate);
        if (!day->isValid()) {
            result.error = QStringLiteral("not a date (YYYY-MM-DD): %1").arg(parser.value(*option));
            return result;
        }
    }
    options.historyFilter.room = parser.value(room);
    options.csvPath = parser.value(csv);
    options.importPath = parser.value(importMdb);
    options.check = parser.isSet(check);
    options.set = parser.isSet(set);
    options.settings = parser.values(set);
    options.json = parser.isSet(json);
    options.trace = parser.isSet(trace);
    options.configPath = parser.value(config);
    if (int(options.history) + int(!options.importPath.isEmpty()) + int(options.check) + int(options.set) > 1) {
        result.error = QStringLiteral("--history, --import-mdb, --check and --set go one at a time");
        return result;
    }
    if (!options.history && (parser.isSet(from) || parser.isSet(to) || parser.isSet(room) ||
                             parser.isSet(csv) || options.json)) {
        result.error = QStringLiteral("--from, --to, --room, --csv and --json go with --history");
        return result;
    }
    if (options.json && !options.csvPath.isEmpty()) {
        result.error = QStringLiteral("--json and --csv go one at a time");
        return result;
    }
    result.options = options;
    return result;
}

bool needsNoDisplay(int argc, char* argv[])
{
    static const char* const kNoWindow[] = {"--history", "--check", "--help", "-h", "--help-all",
                                            "-?", "--version", "-v"};
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--import-mdb", 12) == 0 || qstrncmp(argv[i], "--set", 5) == 0)
            return true;
        for (const char* option : kNoWindow) {
            if (qstrcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

#include "service/check_command.h"

#include "service/command_line.h"
#include "service/server_watchdog.h"
#include "service/station.h"
#include "service/station_locks.h"
#include "history/station_journal.h"
#include "members/member_store.h"
#include "settings/duty_settings.h"
#include "serial/port_users.h"
#include "serial/serial_line.h"
#include "modem/sms_sender.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kModemCheckLimitMs = 4 * SmsSender::kCheckCommandMs + 2000;

void line(const char* what, const QString& value, bool ok)
{
    std::printf("%-14s %s  %s\n", what, ok ? "ok  " : "FAIL", qPrintable(value));
}

// Worth a person's look, and no reason for the station not to run.
void warning(const char* what, const QString& value) { std::printf("%-14s WARN  %s\n", what, qPrintable(value)); }

// What a reply from a phone must hold to acknowledge an alarm.
void checkReplies(const MemberStore& store)
{
    QString error;
    const std::optional<DutySettings> settings =
        DutySettings::read(QSqlDatabase::database(store.connectionName(), false), &error);
    if (!settings)
        return line("replies", error, false);
    switch (settings->replyCode) {
    case DutySettings::ReplyCodeMode::Required:
        line("replies", QStringLiteral("reply_code=required: a reply acknowledges with its alarm's code"), true);
        break;
    case DutySettings::ReplyCodeMode::Number:
        warning("replies", QStringLiteral("reply_code=number: a reply acknowledges by its number alone, which "
                                          "anyone can forge; --set reply_code=required asks for the alarm's code"));
        break;
    case DutySettings::ReplyCodeMode::Off:
        line("replies", QStringLiteral("reply_code=off: replies never acknowledge"), true);
        break;
    }
    if (settings->dutyCodeHash.isEmpty() && !settings->numbers.isEmpty())
        line("duty code", QStringLiteral("not set: \"รับทั้งหมด\" acknowledges nothing (--set duty_code=...)"), true);
}

bool checkDatabase(const QString& location)
{
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(location);
    if (address && !address->isServer() && !QFileInfo::exists(address->path)) {
        line("database", QStringLiteral("%1 (not made yet: the station makes it at its start)").arg(address->path), true);
        return true;
    }
    const ServerWatchdog watchdog(location);
    MemberStore store; // only read: a check makes and changes nothing
    const auto members = store.openForReading(location) ? store.count() : std::nullopt;
    if (!members) {
        line("database", store.lastError().isEmpty() ? location : store.lastError(), false);
        return false;
    }
    QString text = QStringLiteral("%1 (%2 members)").arg(store.address().display()).arg(*members);
    if (!store.readOnlyReason().isEmpty())
        text += QStringLiteral(", read-only: %1").arg(store.readOnlyReason());
    line("database", text, true);
    checkReplies(store);
    return true;
}

bool checkPort(const char* what, const PortMap& ports, int number)
{
    // A port the running station holds is left alone: no question of rights,
    // and no check's command may reach its modem.
    const QString device = number == PortMap::kAlarmPort ? ports.alarmDevice : ports.modemDevice;
    if (const std::optional<StationLocks::Holder> holder = StationLocks::holderOf(device)) {
        line(what, StationLocks::heldBy(*holder), false);
        return false;
    }
    SerialLine port(ports);
    port.setPortNumber(number);
    port.open();
    const bool opened = port.isOpen();
    line(what, opened ? port.deviceName() : port.lastError(), opened);
    port.close();
    // Another program on the modem's line talks to the modem while the station does.
    const QString others = number == PortMap::kModemPort ? PortUsers::warningFor(device) : QString();
    if (!others.isEmpty())
        line(what, others, false);
    return opened && others.isEmpty();
}

bool checkModem(const PortMap& ports)
{
    SmsSender sender(ports);
    ModemStatus status;
    QEventLoop loop;
    QObject::connect(&sender, &SmsSender::modemChecked, &loop, [&](const ModemStatus& checked) {
        status = checked;
        loop.quit();
    });
    QTimer::singleShot(kModemCheckLimitMs, &loop, &QEventLoop::quit);
    sender.checkModem();
    loop.exec();
    sender.shutdown();
    line("modem", status.text(), status.isReady());
    if (!status.words.isEmpty())
        std::printf("%-14s       %s\n", "", qPrintable(status.words));
    return status.isReady();
}

// The journal keeps what the station read: a damaged one would be set
// aside at the next start, with what it held.
bool checkJournal(const StartOptions& options)
{
    const QString path = Station::journalPathOf(options.station, options.databasePath);
    if (!QFileInfo::exists(path)) {
        line("journal", QStringLiteral("%1 (not made yet: the station makes it at its start)").arg(path), true);
        return true;
    }
    QString verdict;
    const bool sound = StationJournal::inspect(path, &verdict);
    line("journal", QStringLiteral("%1 (%2)").arg(path, verdict), sound);
    return sound;
}

void printSettings(const StartOptions& options)
{
    std::printf("\nstation        %s\n", qPrintable(options.station.isEmpty() ? QStringLiteral("(the host name)")
                                                                             : options.station));
    QSettings settings;
    std::printf("settings       %s\n", qPrintable(settings.fileName()));
    for (const QString& key : settings.allKeys())
        std::printf("  %s = %s\n", qPrintable(key), qPrintable(settings.value(key).toString()));
}

} // namespace

int runCheckCommand(const StartOptions& options)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool ok = checkDatabase(options.databasePath);
    ok &= checkJournal(options);
    ok &= checkPort("alarm port", options.ports, PortMap::kAlarmPort);
    const bool modemPortOpens = checkPort("modem port", options.ports, PortMap::kModemPort);
    ok &= modemPortOpens && checkModem(options.ports);
    printSettings(options);
    return ok ? 0 : 1;
}

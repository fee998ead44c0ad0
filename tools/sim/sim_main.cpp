// kestravo-sim: the alarm devices and the GSM modem on pseudo-terminals, to
// try the program without hardware. Type commands on standard input; "help"
// lists them. --window shows a small window for them instead;
// --demo-database FILE writes a member database with a few members to try.
#include "demo_members.h"
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "sim_commands.h"
#include "sim_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Shared by the handlers in main. It is buffered, so each of them flushes after writing; otherwise
// a reader at the other end of a pipe would see the lines late.
QTextStream out(stdout);

} // namespace

int main(int argc, char* argv[])
{
    // The arguments are searched by hand because the parser needs an application object, and the
    // kind of object depends on this very option. Widgets need a QApplication; without the window
    // a QCoreApplication does, which runs without a display.
    const bool windowed = std::any_of(argv + 1, argv + argc,
                                      [](const char* a) { return qstrcmp(a, "--window") == 0; });
    std::unique_ptr<QCoreApplication> app(windowed ? new QApplication(argc, argv)
                                                   : new QCoreApplication(argc, argv));
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption window("window", "Show a window for the simulator's commands.");
    const QCommandLineOption demo("demo-database", "Write a member database to try.", "file");
    parser.addOptions({window, demo});
    // Ends the program itself for --help and for options it does not know.
    parser.process(*app);
    // After the database is written the simulator goes on to start as usual; only a failed write
    // ends it.
    if (parser.isSet(demo) && !writeDemoMembers(parser.value(demo))) {
        std::fprintf(stderr, "kestravo-sim: cannot write %s\n", qPrintable(parser.value(demo)));
        return 1;
    }

    FakeAlarmDevice device;
    FakeModem modem;
    // As a network does: each message that asks is reported delivered a little later.
    modem.behaviour.reports = FakeModem::Reports::Direct;
    // The same delay as the first entry of the window's "delivery reports" box, which shows that
    // entry without running its command. Change both together.
    modem.behaviour.deliveryDelayMs = 5000;
    if (!device.isValid() || !modem.isValid()) {
        std::fprintf(stderr, "kestravo-sim: cannot open pseudo-terminals\n");
        return 1;
    }
    out << "alarm line: " << device.devicePath() << "\n"
        << "modem line: " << modem.devicePath() << "\n"
        << "start: kestravo --alarm-port " << device.devicePath() << " --modem-port "
        << modem.devicePath() << "\n"
        << "type 'help' for commands\n";
    out.flush();

    QObject::connect(&modem, &FakeModem::smsReceived, [](const FakeModem::ReceivedSms& sms) {
        const DecodedSms& d = sms.decoded;
        out << "SMS to " << d.number << " (" << d.coding;
        // partCount is 0 for a message without concatenation, which prints no part.
        if (d.partCount > 0)
            out << ", part " << d.partNumber << "/" << d.partCount;
        out << "): " << (d.ok ? d.text : QStringLiteral("undecodable: ") + d.error) << "\n";
        out.flush();
    });
    QObject::connect(&modem, &FakeModem::statusReportSent, [](const QString& number, bool delivered) {
        out << "status report for " << number << ": " << (delivered ? "delivered" : "failed") << "\n";
        out.flush();
    });
    QObject::connect(&device, &FakeAlarmDevice::bytesReceived, [&device] {
        out << "device received: " << device.received().toHex(' ') << "\n";
        out.flush();
        // Emptied after printing, so the next line shows new bytes only.
        device.clearReceived();
    });

    // Standard input is watched by the event loop, so commands run between the events of device
    // and modem, on the same thread, and need no locks.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At end of input the descriptor stays readable, and the notifier would fire again and
            // again.
            input.setEnabled(false); // end of input: keep serving until killed
            return;
        }
        // "alarm 3108\n" splits into the command and an empty piece, for which runCommand does
        // nothing and returns an empty string.
        for (const QString& line : QString::fromLocal8Bit(buffer, int(n)).split(QLatin1Char('\n')))
            out << SimCommands::runCommand(line.trimmed(), device, modem);
        out.flush();
    });
    // Declared after device and modem, so it is destroyed before them: it holds references to
    // both.
    std::unique_ptr<SimWindow> simWindow;
    if (windowed) {
        simWindow = std::make_unique<SimWindow>(device, modem);
        simWindow->show();
    }
    return app->exec();
}

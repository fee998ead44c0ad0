/*
 * Turns a line of text into an action or a changed setting of the simulated device and modem.
 * runCommand picks the target by the first word and passes "modem" lines to applyModemCommand,
 * which mostly edits the modem's behaviour in place. Such settings hold until a later command
 * changes them. The standard input and the window both come through here, so the two act alike.
 */
#include "sim_commands.h"

#include "fake_alarm_device.h"
#include "fake_modem.h"

#include <QCoreApplication>
#include <QStringList>

namespace SimCommands {

namespace {

const char* const kHelp =
    "alarm ROOM          send an alarm report for ROOM (decimal)\n"
    "raw TEXT            send TEXT as it is on the alarm line\n"
    "modem ok|error|cms|silent|noprompt|refuse\n"
    "                    how the modem answers from now on\n"
    "modem error|cms|silent N\n"
    "                    the next N messages fail so, then the modem works again\n"
    "modem delay MS      how long the network takes to answer a message\n"
    "modem sim ready|pin|none\n"
    "                    the SIM: ready, needs its PIN, not inserted\n"
    "modem reg home|roaming|searching|none|denied\n"
    "                    the network registration\n"
    "modem signal N      the signal, 0-31 (99: none)\n"
    "modem dead|alive    the modem answers nothing at all, or answers again\n"
    "modem delivery MS|fail|off|stored\n"
    "                    status reports: MS after the network took the message,\n"
    "                    saying it failed, none, or stored for the program to read\n"
    "modem storage full  fill the modem's message storage with other senders' messages\n"
    "modem incoming lost messages that come are stored but not announced\n"
    "modem incoming on   announced again\n"
    "reply NUMBER TEXT   a phone sends the modem a message (several parts when long)\n"
    "device correct|wrong|none\n"
    "                    how a device answers a room-number frame\n"
    "quit\n";

// Commands for one setting change it and return early. What remains concerns how messages are
// answered: it first resets that group, then applies the word given. "ok" has no branch of its
// own, as the reset alone is its effect.
void applyModemCommand(FakeModem& modem, const QStringList& words)
{
    // value() gives an empty string for a missing word, so short commands need no length check
    // here.
    const QString what = words.value(1);
    const QString value = words.value(2);
    FakeModem::Behaviour& b = modem.behaviour;
    if (what == QLatin1String("storage")) {
        modem.fillStorage();
        return;
    }
    if (what == QLatin1String("incoming")) {
        // "lost" alone turns the announcements off; "on" or any other word turns them on.
        b.announceMessages = value != QLatin1String("lost");
        return;
    }
    if (what == QLatin1String("delay")) {
        b.submitDelayMs = value.toInt();
        return;
    }
    if (what == QLatin1String("sim")) {
        // An empty pin stands for no SIM inserted; a word other than "pin" or "none" means ready.
        b.pin = value == QLatin1String("pin") ? QStringLiteral("SIM PIN")
                : value == QLatin1String("none") ? QString()
                                                 : QStringLiteral("READY");
        return;
    }
    if (what == QLatin1String("reg")) {
        // The position in the list is the registration number of AT+CREG: "home" is 1 and
        // "roaming" 5, so the order must stay. A word not listed gives -1, raised to 0, "none".
        const QStringList states{"none", "home", "searching", "denied", "unknown", "roaming"};
        b.registration = std::max(0, int(states.indexOf(value)));
        return;
    }
    if (what == QLatin1String("signal")) {
        b.signal = value.toInt();
        return;
    }
    if (what == QLatin1String("delivery")) {
        if (value == QLatin1String("off")) {
            b.reports = FakeModem::Reports::Off;
            return;
        }
        // A delay or "fail" turns reports on as Direct when they were Off, but leaves Stored as it
        // is, so stored reports can be delayed or failed too. From Off, "modem delivery 200" gives
        // Direct, no failure and 200 ms.
        if (b.reports == FakeModem::Reports::Off || value == QLatin1String("stored"))
            b.reports = value == QLatin1String("stored") ? FakeModem::Reports::Stored : FakeModem::Reports::Direct;
        b.deliveryFails = value == QLatin1String("fail");
        // "fail" and "stored" read as 0 here and so keep the delay set before.
        if (value.toInt() > 0)
            b.deliveryDelayMs = value.toInt();
        return;
    }
    if (what == QLatin1String("dead") || what == QLatin1String("alive")) {
        b.answers = what == QLatin1String("alive");
        return;
    }
    // How messages are answered: the readiness of SIM, network and signal stays.
    FakeModem::Behaviour fresh;
    // Whatever is not copied falls back to its default, among it submitAnswer, failures, prompt,
    // acceptPduMode and answers; an earlier "refuse" is therefore gone after "modem cms". A new
    // setting that should outlive these commands has to be copied here as well.
    fresh.submitDelayMs = b.submitDelayMs;
    fresh.pin = b.pin;
    fresh.registration = b.registration;
    fresh.signal = b.signal;
    fresh.reports = b.reports;
    fresh.deliveryDelayMs = b.deliveryDelayMs;
    fresh.deliveryFails = b.deliveryFails;
    fresh.announceMessages = b.announceMessages;
    fresh.storageSize = b.storageSize;
    fresh.echo = b.echo;
    b = fresh;
    // "modem cms 1" sets one failure; without a number the default count stays.
    if (words.size() > 2)
        modem.behaviour.failures = words.value(2).toInt();
    if (what == QLatin1String("error"))
        modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::Error;
    else if (what == QLatin1String("cms"))
        modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    else if (what == QLatin1String("silent"))
        modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::None;
    else if (what == QLatin1String("noprompt"))
        modem.behaviour.prompt = false;
    else if (what == QLatin1String("refuse"))
        modem.behaviour.acceptPduMode = false;
}

} // namespace

QString runCommand(const QString& line, FakeAlarmDevice& device, FakeModem& modem)
{
    // The words serve to choose the command, while the texts of "raw" and "reply" are cut from the
    // line itself, which keeps the spaces inside them. For "reply" empty sections are skipped, so
    // extra spaces before the number do not shift where the text begins. A "reply" without text
    // matches no branch and returns the help.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == QLatin1String("alarm"))
        device.sendReport(words.value(1).toInt());
    else if (verb == QLatin1String("raw"))
        device.send(line.section(QLatin1Char(' '), 1).toLatin1());
    else if (verb == QLatin1String("modem"))
        applyModemCommand(modem, words);
    else if (verb == QLatin1String("reply") && words.size() > 2)
        modem.receiveSms(words.value(1), line.section(QLatin1Char(' '), 2, -1, QString::SectionSkipEmpty));
    else if (verb == QLatin1String("device"))
        device.frameAnswer = words.value(1) == QLatin1String("wrong") ? FakeAlarmDevice::FrameAnswer::Wrong
                           : words.value(1) == QLatin1String("none")  ? FakeAlarmDevice::FrameAnswer::None
                                                                      : FakeAlarmDevice::FrameAnswer::Correct;
    else if (verb == QLatin1String("quit"))
        QCoreApplication::quit();
    else if (!verb.isEmpty())
        return QString::fromLatin1(kHelp);
    // An empty answer means the line was blank or its verb was carried out. "quit" comes here too,
    // since it only asks the event loop to end.
    return {};
}


} // namespace SimCommands

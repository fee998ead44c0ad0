#pragma once

#include <QList>
#include <QString>

// The other programs that have a serial device open, found in /proc: on a
// Debian desktop ModemManager probes serial modems, and talks to the
// station's modem while the station uses it. Processes of another user are
// seen only by root; ModemManager's running is seen by everybody.
namespace PortUsers {

struct User {
    qint64 pid = 0;
    QString program; // its command name, "ModemManager"
};

// Every process but this one that has the device (by any path or link to it) open.
QList<User> of(const QString& device);

// Whether ModemManager runs on this machine.
bool modemManagerRuns();
// Whether udev told ModemManager to leave the device alone (ID_MM_DEVICE_IGNORE).
bool ignoredByModemManager(const QString& device);

// The operator's words for them, in Thai, with what to do about a
// ModemManager that may probe the device; empty when nobody else is there.
QString warning(const QString& device, const QList<User>& users, bool modemManagerMayProbe);
// The warning for the device now: its users, and ModemManager unless udev keeps it off.
QString warningFor(const QString& device);

} // namespace PortUsers

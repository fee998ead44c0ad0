#pragma once

#include <QString>
#include <optional>

// How the modem is asked to pass status reports and messages on (3GPP TS
// 27.005 3.4.1): from what "AT+CNMI=?" offers, the "AT+CNMI=..." command
// that sends each report to the line at once ("+CDS"), or failing that
// announces it stored ("+CDSI"), and that stores each incoming message and
// announces it ("+CMTI") when the modem offers that; broadcasts stay where
// they are. From what "AT+CPMS=?" offers, the storage for all of it.
namespace ReportRouting {

// Nothing when the modem offers no way to pass reports on.
std::optional<QString> commandFor(const QString& offered);
// The command announces each incoming message it stores.
bool announcesMessages(const QString& command);

// "AT+CPMS=..." with the SIM's storage for reading, writing and receiving,
// else the phone's; nothing when neither is offered.
std::optional<QString> storageCommandFor(const QString& offered);

// "+CSMS: 1,...": the modem waits for "AT+CNMA" after each report it passed on.
bool acknowledgementNeeded(const QString& serviceWords);

} // namespace ReportRouting

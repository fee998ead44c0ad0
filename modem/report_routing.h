#pragma once

#include <QString>
#include <optional>

// How the modem is asked to pass status reports on (3GPP TS 27.005 3.4.1):
// from what "AT+CNMI=?" offers, the "AT+CNMI=..." command that sends each
// report to the line at once ("+CDS"), or failing that announces it stored
// ("+CDSI"), while incoming messages and broadcasts stay where they are.
namespace ReportRouting {

// Nothing when the modem offers no way to pass reports on.
std::optional<QString> commandFor(const QString& offered);

// "+CSMS: 1,...": the modem waits for "AT+CNMA" after each report it passed on.
bool acknowledgementNeeded(const QString& serviceWords);

} // namespace ReportRouting

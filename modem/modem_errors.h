#pragma once

#include "modem/modem_status.h"

#include <QString>
#include <optional>

// The modem's error reports to a send (3GPP TS 27.005 3.2.5 "+CMS ERROR",
// TS 27.007 9.2 "+CME ERROR"), given as a number (AT+CMEE=1) or, by modems
// that ignore it, as words. Each known one says whether the modem itself is
// away (no SIM, a PIN, no network, its memory): the number waits for the
// modem; or whether the network refused this message: the number is tried
// again and counted.
namespace ModemErrors {

struct Error {
    bool cms = true; // "+CMS ERROR", else "+CME ERROR"
    int code = 0;
    // The modem's own state that it shows; Ready when the message was refused.
    ModemStatus::State state = ModemStatus::State::Ready;
};

// The error in words: its number and meaning; none when there is no error
// report, or one neither as a number nor in words that are known.
std::optional<Error> read(const QString& words);

// The network's refusal in words will not pass by itself: the number is
// unassigned, barred or unknown (TS 24.011 E-2 causes 1, 8, 10, 21, 27, 28,
// 29, 30). Any other refusal (congestion, a temporary failure, an unknown
// error) may pass, and is tried again.
bool isPermanentRefusal(const QString& words);

} // namespace ModemErrors

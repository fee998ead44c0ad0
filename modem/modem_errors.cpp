/*
 * Finds the modem's error report in a piece of text and turns it into a code and the state it
 * shows. One table serves both ways a report may be given, by number or in words, so callers get a
 * code from either. The test for a lasting refusal reads the text through the same function, then
 * looks at the kind and the code. Nothing is kept between calls.
 */
#include "modem/modem_errors.h"

#include <QRegularExpression>

namespace {

using State = ModemStatus::State;

struct Known {
    // The two kinds number the same trouble differently: a busy SIM is 314 in a CMS report and 14
    // in a CME one.
    bool cms;
    int code;
    const char* words; // as the standard gives them, "(U)SIM" written "SIM"
    State state;
};

// SIM, PIN, registration, network and memory troubles are the modem's: it is
// away until they pass. The rest is the network's answer to the message.
const Known kKnown[] = {
    {true, 300, "ME failure", State::Failed},
    {true, 301, "SMS service of ME reserved", State::Failed},
    {true, 302, "operation not allowed", State::Ready},
    {true, 303, "operation not supported", State::Ready},
    {true, 304, "invalid PDU mode parameter", State::Ready},
    {true, 305, "invalid text mode parameter", State::Ready},
    {true, 310, "SIM not inserted", State::NoSim},
    {true, 311, "SIM PIN required", State::PinNeeded},
    {true, 312, "PH-SIM PIN required", State::PinNeeded},
    {true, 313, "SIM failure", State::NoSim},
    {true, 314, "SIM busy", State::Failed},
    {true, 315, "SIM wrong", State::NoSim},
    {true, 316, "SIM PUK required", State::PinNeeded},
    {true, 317, "SIM PIN2 required", State::PinNeeded},
    {true, 318, "SIM PUK2 required", State::PinNeeded},
    {true, 320, "memory failure", State::Failed},
    {true, 321, "invalid memory index", State::Ready},
    {true, 322, "memory full", State::Failed},
    {true, 330, "SMSC address unknown", State::Ready},
    {true, 331, "no network service", State::NotRegistered},
    {true, 332, "network timeout", State::NotRegistered},
    {true, 340, "no +CNMA acknowledgement expected", State::Ready},
    {true, 500, "unknown error", State::Ready},
    {false, 0, "phone failure", State::Failed},
    {false, 1, "no connection to phone", State::NoAnswer},
    {false, 3, "operation not allowed", State::Ready},
    {false, 4, "operation not supported", State::Ready},
    {false, 5, "PH-SIM PIN required", State::PinNeeded},
    {false, 10, "SIM not inserted", State::NoSim},
    {false, 11, "SIM PIN required", State::PinNeeded},
    {false, 12, "SIM PUK required", State::PinNeeded},
    {false, 13, "SIM failure", State::NoSim},
    {false, 14, "SIM busy", State::Failed},
    {false, 15, "SIM wrong", State::NoSim},
    {false, 16, "incorrect password", State::PinNeeded},
    {false, 17, "SIM PIN2 required", State::PinNeeded},
    {false, 18, "SIM PUK2 required", State::PinNeeded},
    {false, 20, "memory full", State::Failed},
    {false, 23, "memory failure", State::Failed},
    {false, 30, "no network service", State::NotRegistered},
    {false, 31, "network timeout", State::NotRegistered},
    {false, 32, "network not allowed - emergency calls only", State::Denied},
    {false, 100, "unknown", State::Ready},
};

// "(U)SIM Not Inserted." and "usim not inserted" read as "sim not inserted".
QString plain(QString words)
{
    // Lower case comes first because the replacements below are case-sensitive. simplified() also
    // drops outer blanks, so that a closing full stop is the last character.
    words = words.toLower().simplified();
    words.replace(QStringLiteral("(u)sim"), QStringLiteral("sim"));
    words.replace(QRegularExpression(QStringLiteral("\\busim\\b")), QStringLiteral("sim"));
    while (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

} // namespace

namespace ModemErrors {

std::optional<Error> read(const QString& words)
{
    static const QRegularExpression report(QStringLiteral("\\+(CMS|CME) ERROR:\\s*([^\\r\\n]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = report.match(words);
    if (!match.hasMatch())
        return std::nullopt;
    const bool cms = match.captured(1).compare(QLatin1String("CMS"), Qt::CaseInsensitive) == 0;
    const QString said = match.captured(2).trimmed();
    bool isNumber = false;
    const int code = said.toInt(&isNumber);
    for (const Known& known : kKnown) {
        if (known.cms != cms)
            continue;
        // Words yield the table's code: "+CMS ERROR: SIM busy" gives 314. An empty reason is
        // neither a number nor an entry's words, and ends as no error.
        if (isNumber ? known.code == code : plain(said) == plain(QString::fromLatin1(known.words)))
            return Error{cms, known.code, known.state};
    }
    // The causes isPermanentRefusal looks for come through here, as the table has no CMS entry
    // below 300: "+CMS ERROR: 28" gives code 28 and Ready.
    if (isNumber)
        return Error{cms, code, State::Ready}; // a number no table names: the network's answer
    return std::nullopt;
}

bool isPermanentRefusal(const QString& words)
{
    static const QList<int> permanent = {1, 8, 10, 21, 27, 28, 29, 30};
    const std::optional<Error> error = read(words);
    // The kind must be tested too: "+CME ERROR: 10" is a missing SIM, yet 10 is on the list. A CMS
    // report in words gets a table code of 300 or more, so it never counts as permanent.
    return error && error->cms && permanent.contains(error->code);
}

} // namespace ModemErrors

#pragma once

#include "modem/line_splitter.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reads a GSM modem's answer to one command (3GPP TS 27.005 / 27.007): text is
// gathered across reads until a whole final line, or the "> " prompt when one
// is awaited, is there. The echo of our own command is passed over.
class ModemReply {
public:
    enum class Verdict { Ok, Error, Prompt };

    struct Final {
        Verdict verdict;
        bool messageReferenceSeen; // "+CMGS: mr" came before the verdict
    };

    // Starts a new answer: echo is the command we wrote, without its end byte.
    void expect(const QString& echo, bool promptAwaited);

    std::optional<Final> feed(const QString& text);

    // An answer has a few lines, a listing of the storage a few dozen: more
    // is noise, of which the last lines are held.
    static constexpr int kMostLines = 400;

    // What the modem said for this command, its lines joined with a blank.
    QString words() const { return m_lines.join(QLatin1Char(' ')); }
    QStringList lines() const { return m_lines; }
    bool referenceSeen() const { return m_referenceSeen; }

private:
    std::optional<Final> takeLine(const QString& line);
    bool isEcho(QString line) const;

    QString m_echo;
    bool m_promptAwaited = false;
    bool m_referenceSeen = false;
    bool m_reportPduFollows = false; // a status report's PDU answers nothing
    LineSplitter m_splitter;
    QStringList m_lines; // the last kMostLines
};

#pragma once

#include "modem/line_splitter.h"
#include "modem/modem_reply.h"

#include <QObject>

class QTimer;
class SerialLine;

// One command to the modem and its answer: writes the bytes, gathers what
// comes back as it arrives and reports once, when the answer is complete or
// the time for it has run out. Nothing blocks while it waits. Whatever comes
// on the line, asked for or not, is also read for the status reports that
// the modem passes on by itself.
class ModemExchange : public QObject {
    Q_OBJECT
public:
    struct Answer {
        bool timedOut = false;
        ModemReply::Verdict verdict = ModemReply::Verdict::Error;
        bool messageReferenceSeen = false;
        QString words;
        QStringList lines;
    };

    // Once "+CMGS: n" has come, the "OK" after it is awaited this long at most:
    // the network has taken the message whether the OK comes or not.
    static constexpr int kOkAfterReceiptMs = 2000;

    ModemExchange(SerialLine& line, QObject* parent = nullptr);

    // How the time limit counts: for the whole answer, or for the silence
    // between two pieces of it (an answer as long as the modem's storage,
    // which a slow line takes many seconds to carry, is read to its end).
    enum class Limit { WholeAnswer, Silence };

    // echo: the command as the modem would echo it; timer: the window's
    // timer that limits the wait.
    void start(const QByteArray& bytes, const QString& echo, bool promptAwaited, QTimer* timer,
               int timeoutMs, Limit limit = Limit::WholeAnswer);
    void cancel();

Q_SIGNALS:
    void finished(const ModemExchange::Answer& answer);
    // "+CDS: n" and the report's PDU, as hexadecimal text.
    void statusReportArrived(const QString& pdu);
    // "+CDSI: mem,index" or "+CMTI: mem,index": a status report or a
    // message stored in the modem's memory.
    void storedAnnounced(const QString& memory, int index);
    // A message's receipt or refusal ("+CMGS: n", "+CMS ERROR: n") that
    // came while no command of ours waited: the answer to a send of a run
    // before this one.
    void strayAnswer();

private:
    void takeArrivedText();
    void takeText(const QString& text);
    void scanUnsolicited(const QString& text);
    void giveUp();

    SerialLine& m_line;
    ModemReply m_reply;
    QTimer* m_timer = nullptr;
    bool m_waiting = false;
    int m_silenceLimitMs = 0; // 0: the limit is for the whole answer
    LineSplitter m_scanned;          // what came, in lines
    bool m_reportPduFollows = false; // the line after "+CDS: n"
};

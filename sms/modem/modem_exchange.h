#pragma once

#include "sms/modem/modem_reply.h"

#include <QObject>

class QTimer;
class SerialLine;

// One command to the modem and its answer: writes the bytes, gathers what
// comes back as it arrives and reports once, when the answer is complete or
// the time for it has run out. Nothing blocks while it waits.
class ModemExchange : public QObject {
    Q_OBJECT
public:
    struct Answer {
        bool timedOut = false;
        ModemReply::Verdict verdict = ModemReply::Verdict::Error;
        bool messageReferenceSeen = false;
        QString words;
    };

    ModemExchange(SerialLine& line, QObject* parent = nullptr);

    // echo: the command as the modem would echo it; timer: the window's
    // timer that limits the wait.
    void start(const QByteArray& bytes, const QString& echo, bool promptAwaited, QTimer* timer,
               int timeoutMs);
    void cancel();

Q_SIGNALS:
    void finished(const ModemExchange::Answer& answer);

private:
    void takeArrivedText();
    void giveUp();

    SerialLine& m_line;
    ModemReply m_reply;
    QTimer* m_timer = nullptr;
    bool m_waiting = false;
};

#pragma once

#include "core/alert.h"
#include "core/send_queue.h"
#include "pdu/submit_pdu.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A call to a duty number after its escalation SMS.
struct CallRecord {
    Alert alert;
    QString number;
    int attempt = 0;   // after the SMS attempts of its number
    bool made = false; // the modem dialled it; false: it could not
    QString modemWords;
    QDateTime startedAt, endedAt;
};

// One number's attempt as it ended, or its rejection (attempt 0).
struct AttemptRecord {
    Alert alert;
    int index = 0;
    NumberReport report;
    SubmitPdu::Coding coding = SubmitPdu::Coding::Gsm7Bit;
    int parts = 0;            // 0 when nothing was encoded
    QString messageReference; // from "+CMGS: n", one for each part, comma separated
    bool okMissing = false;   // "+CMGS: n" came, its "OK" never did
    QDateTime startedAt, verdictAt;
    bool resentAfterRestart = false; // the attempt was under way when the program stopped
    // The parts this attempt sent that await a status report.
    QList<SendQueue::AwaitedPart> awaited;
};

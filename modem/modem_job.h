#pragma once

#include "modem/modem_exchange.h"
#include "modem/sender_activity.h"

#include <QObject>

class ModemChannel;

// One of the sender's jobs on the modem: an attempt, the readiness check,
// the inbox, a duty call, a reset, the drain after a restart. A job holds
// the modem from its start until it ends; the sender gives it the answers
// to its commands, and picks what runs next once it has ended. Each job
// keeps its own states.
class ModemJob : public QObject {
    Q_OBJECT
public:
    ModemJob(ModemChannel& channel, QObject* parent) : QObject(parent), m_channel(channel) {}

    // Whether the job holds the modem now.
    virtual bool isActive() const = 0;
    // The answer to the job's last command.
    virtual void take(const ModemExchange::Answer& answer) = 0;
    // What the SMS window shows while the job holds the modem.
    virtual SenderActivity activity() const = 0;
    // Something more urgent waits: a first attempt, an acknowledgement, a
    // phone's message. A job that can give the modem up early does so as
    // soon as that is safe.
    virtual void urgentWaiting() {}
    // The program stops: nothing more is asked, and what the modem must
    // hear before its line closes is written. The job is idle after.
    virtual void abandon() = 0;

Q_SIGNALS:
    // Its state changed: what the windows see follows.
    void stateChanged();
    // The modem is free: the sender picks what comes next.
    void ended();
    // Something for this job came while the modem was idle or busy.
    void wantsModem();

protected:
    ModemChannel& m_channel;
};

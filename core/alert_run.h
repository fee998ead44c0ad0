#pragma once

#include "core/alert.h"
#include "pdu/submit_pdu.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// Where one alert stands in the sender: what became of each of its numbers.
// Plain values, copied to the windows as they are.

// Unused: a test message or an escalation has one number only.
// ModemWaiting: the last attempt never reached the network.
// Withdrawn: an escalation not yet started when its alarm was acknowledged.
enum class NumberState { Waiting, Sending, RetryWaiting, ModemWaiting, Sent, NotSent, NoNumber,
                         WrongNumber, Unused, Withdrawn };
// What the status reports said: NotAsked when the modem passes none on.
enum class Delivery { NotAsked, Pending, Delivered, Failed };

struct PartProgress {
    bool sent = false;
    int attempt = 0; // the attempt that sent it
    QString reference; // "+CMGS: n"
    Delivery delivery = Delivery::NotAsked;
    QDateTime deliveredAt;
};

struct NumberReport {
    QString number;
    NumberState state = NumberState::Waiting;
    int attempt = 0;      // attempts made or under way, each one recorded in the history
    int networkTries = 0; // those the network answered: the ones that count
    QString modemWords; // the modem's answer to the latest attempt
    QString lineError;  // why the modem line could not be used, if it could not
    qint64 retryAtMs = 0;
    // The message as encoded for the first attempt, and how far each of
    // its parts got: a retry sends only what is not sent, as it was.
    SubmitPdu::Message message;
    int concatReference = -1; // the reference its parts carry, once encoded
    bool reportAsked = false; // the message asks the network for status reports
    // An attempt was under way when the program stopped: its message may
    // have left, and it is sent again.
    bool resentAfterRestart = false;
    QVector<PartProgress> parts;

    bool isFinal() const { return isFinalState(state); }
    // Nothing more is sent to a number in this state.
    static bool isFinalState(NumberState state);
    // Not yet sent and not given up: a first attempt, a retry or the modem's return is due.
    bool isFirstTryDue() const { return state == NumberState::Waiting || state == NumberState::ModemWaiting; }
    Delivery delivery() const;     // of the message as a whole
    QDateTime deliveredAt() const; // when its last part was delivered
    QStringList references() const;
};

struct AlertRun {
    Alert alert;
    NumberReport numbers[Alert::kNumberCount];

    bool isFinished() const;
    int notSentCount() const;
    int wrongNumberCount() const;
    // Numbers sent whose message the network reported it could not deliver.
    int undeliveredCount() const;
    // Every number that should get the message was sent: none refused,
    // none malformed, and at least one sent.
    bool reachedEveryone() const;
    bool hasNumberToSend() const;
};

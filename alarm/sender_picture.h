#pragma once

#include "alarm/handled_reply.h"
#include "core/alert.h"
#include "core/alert_run.h"
#include "modem/modem_status.h"
#include "modem/sender_activity.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class PhoneReplies;
class SmsSender;

// What the SMS window shows of the sender at one moment: the run in sight
// and each of its numbers, what the sender does and how long it waits, the
// duty number it calls, the modem, what waits behind, and the latest
// messages phones sent. A plain value: the station's own desk takes it from
// its sender, a desk elsewhere from the station's "sender" command
// (docs/protocol.md), as JSON.
struct SenderPicture {
    struct Number {
        QString number;
        NumberState state = NumberState::Waiting;
        int attempt = 0;
        Delivery delivery = Delivery::NotAsked;
        QDateTime deliveredAt;
        QString modemWords;
        QString lineError;
    };
    struct Run {
        Alert::Kind kind = Alert::Kind::Alarm;
        QString room;
        QString caption;     // "3108 Somchai Jaidee"
        QString firstNumber; // a duty SMS's or a notice's one number
        Number numbers[Alert::kNumberCount];
        bool finished = false;
        int notSent = 0;
        int wrongNumbers = 0;
        int undelivered = 0;
        bool hasNumberToSend = false;
        bool reachedEveryone = false;

        bool isSingle() const { return kind != Alert::Kind::Alarm; }
        bool isEscalation() const { return kind == Alert::Kind::Escalation; }
        bool isAboutAlarm() const { return kind == Alert::Kind::Alarm || kind == Alert::Kind::Escalation; }
    };
    struct Call {
        QString number;
        QString room;
        QDateTime startedAt;
        int callSeconds = 0;
    };
    struct Waiting {
        bool escalation = false;
        QString room;
    };

    std::optional<Run> run;
    SenderActivity activity = SenderActivity::Idle;
    int msLeft = 0;
    int waitingForModem = 0;
    std::optional<Call> call;
    ModemStatus modem;
    QList<Waiting> waiting;
    QList<HandledReply> received; // oldest first

    // replies may be null: a station that reads no phones.
    static SenderPicture of(const SmsSender& sender, const PhoneReplies* replies);
    QJsonObject toJson() const;
    static SenderPicture fromJson(const QJsonObject& json);
};

#include "alarm/sender_picture.h"

#include "alarm/phone_replies.h"
#include "history/journal_number_state.h"
#include "modem/sms_sender.h"

#include <QJsonArray>

namespace {

QString timeText(const QDateTime& at) { return at.isValid() ? at.toUTC().toString(Qt::ISODateWithMs) : QString(); }
QDateTime timeOf(const QJsonValue& text) { return QDateTime::fromString(text.toString(), Qt::ISODateWithMs); }

// Names on the socket, in the order of each enum; a name this version does
// not know reads as the first.
const QStringList kDeliveries{"not asked", "pending", "delivered", "failed"};
const QStringList kActivities{"idle",     "preparing", "awaiting modem", "pausing", "awaiting retry",
                              "checking", "modem away", "reading reports", "calling"};
const QStringList kKinds{"alarm", "escalation", "test", "notice"};

template <typename Enum>
QString nameIn(const QStringList& names, Enum value)
{
    return names.value(int(value));
}

template <typename Enum>
Enum namedIn(const QStringList& names, const QJsonValue& name)
{
    return Enum(std::max(0, int(names.indexOf(name.toString()))));
}

SenderPicture::Run runOf(const AlertRun& run)
{
    SenderPicture::Run shown;
    shown.kind = run.alert.kind;
    shown.room = run.alert.reportedRoom;
    shown.caption = run.alert.caption();
    shown.firstNumber = run.alert.number(0);
    for (int i = 0; i < Alert::kNumberCount; ++i) {
        const NumberReport& n = run.numbers[i];
        shown.numbers[i] = {n.number, n.state, n.attempt, n.delivery(), n.deliveredAt(), n.modemWords, n.lineError};
    }
    shown.finished = run.isFinished();
    shown.notSent = run.notSentCount();
    shown.wrongNumbers = run.wrongNumberCount();
    shown.undelivered = run.undeliveredCount();
    shown.hasNumberToSend = run.hasNumberToSend();
    shown.reachedEveryone = run.reachedEveryone();
    return shown;
}

QJsonObject modemJson(const ModemStatus& m)
{
    return {{"state", ModemStatus::nameOf(m.state)}, {"signal", m.signal},
            {"roaming", m.roaming}, {"checkedAt", timeText(m.checkedAt)},
            {"words", m.words}, {"reportsOffered", m.reportsOffered},
            {"weakSince", timeText(m.weakSince)}, {"networkRefuses", m.networkRefuses},
            {"refusalWords", m.refusalWords}, {"serviceCentre", m.serviceCentre},
            {"recovery", m.recovery}, {"shownRecovery", m.shownRecovery}};
}

ModemStatus modemOf(const QJsonObject& json)
{
    ModemStatus m;
    m.state = ModemStatus::stateNamed(json["state"].toString());
    m.signal = json["signal"].toInt(-1);
    m.roaming = json["roaming"].toBool();
    m.checkedAt = timeOf(json["checkedAt"]);
    m.words = json["words"].toString();
    m.reportsOffered = json["reportsOffered"].toBool(true);
    m.weakSince = timeOf(json["weakSince"]);
    m.networkRefuses = json["networkRefuses"].toBool();
    m.refusalWords = json["refusalWords"].toString();
    m.serviceCentre = json["serviceCentre"].toString();
    m.recovery = json["recovery"].toString();
    m.shownRecovery = json["shownRecovery"].toString();
    return m;
}

QJsonObject runJson(const SenderPicture::Run& run)
{
    QJsonArray numbers;
    for (const SenderPicture::Number& n : run.numbers) {
        numbers.append(QJsonObject{{"number", n.number}, {"state", JournalNumberState::nameOf(n.state)},
                                   {"attempt", n.attempt}, {"delivery", nameIn(kDeliveries, n.delivery)},
                                   {"deliveredAt", timeText(n.deliveredAt)}, {"modemWords", n.modemWords},
                                   {"lineError", n.lineError}});
    }
    return {{"kind", nameIn(kKinds, run.kind)}, {"room", run.room}, {"caption", run.caption},
            {"firstNumber", run.firstNumber}, {"numbers", numbers}, {"finished", run.finished},
            {"notSent", run.notSent}, {"wrongNumbers", run.wrongNumbers}, {"undelivered", run.undelivered},
            {"hasNumberToSend", run.hasNumberToSend}, {"reachedEveryone", run.reachedEveryone}};
}

SenderPicture::Run runOf(const QJsonObject& json)
{
    SenderPicture::Run run;
    run.kind = namedIn<Alert::Kind>(kKinds, json["kind"]);
    run.room = json["room"].toString();
    run.caption = json["caption"].toString();
    run.firstNumber = json["firstNumber"].toString();
    const QJsonArray numbers = json["numbers"].toArray();
    for (int i = 0; i < Alert::kNumberCount && i < numbers.size(); ++i) {
        const QJsonObject n = numbers[i].toObject();
        run.numbers[i] = {n["number"].toString(), JournalNumberState::named(n["state"].toString()),
                          n["attempt"].toInt(), namedIn<Delivery>(kDeliveries, n["delivery"]),
                          timeOf(n["deliveredAt"]), n["modemWords"].toString(), n["lineError"].toString()};
    }
    run.finished = json["finished"].toBool();
    run.notSent = json["notSent"].toInt();
    run.wrongNumbers = json["wrongNumbers"].toInt();
    run.undelivered = json["undelivered"].toInt();
    run.hasNumberToSend = json["hasNumberToSend"].toBool();
    run.reachedEveryone = json["reachedEveryone"].toBool();
    return run;
}

} // namespace

SenderPicture SenderPicture::of(const SmsSender& sender, const PhoneReplies* replies)
{
    SenderPicture picture;
    if (const std::optional<AlertRun> run = sender.shownRun())
        picture.run = runOf(*run);
    picture.activity = sender.activity();
    picture.msLeft = sender.msLeft();
    picture.waitingForModem = sender.waitingForModem();
    if (const std::optional<CallRecord> call = sender.shownCall())
        picture.call = Call{call->number, call->alert.reportedRoom, call->startedAt, call->alert.callSeconds};
    picture.modem = sender.modemStatus();
    for (const Alert& alert : sender.waitingAlerts())
        picture.waiting.append({alert.isEscalation(), alert.reportedRoom});
    if (replies)
        picture.received = replies->recent();
    return picture;
}

QJsonObject SenderPicture::toJson() const
{
    QJsonArray queued;
    for (const Waiting& w : waiting)
        queued.append(QJsonObject{{"room", w.room}, {"escalation", w.escalation}});
    QJsonArray replies;
    for (const HandledReply& r : received) {
        replies.append(QJsonObject{{"originator", r.originator}, {"centreTime", timeText(r.centreTime)},
                                   {"text", r.text}, {"outcome", r.outcome}});
    }
    QJsonObject json{{"activity", nameIn(kActivities, activity)}, {"msLeft", msLeft},
                     {"waitingForModem", waitingForModem}, {"modem", modemJson(modem)},
                     {"waiting", queued}, {"received", replies}};
    if (run)
        json.insert("run", runJson(*run));
    if (call) {
        json.insert("call", QJsonObject{{"number", call->number}, {"room", call->room},
                                        {"startedAt", timeText(call->startedAt)},
                                        {"callSeconds", call->callSeconds}});
    }
    return json;
}

SenderPicture SenderPicture::fromJson(const QJsonObject& json)
{
    SenderPicture picture;
    if (json.contains("run"))
        picture.run = runOf(json["run"].toObject());
    picture.activity = namedIn<SenderActivity>(kActivities, json["activity"]);
    picture.msLeft = json["msLeft"].toInt();
    picture.waitingForModem = json["waitingForModem"].toInt();
    if (json.contains("call")) {
        const QJsonObject c = json["call"].toObject();
        picture.call = Call{c["number"].toString(), c["room"].toString(), timeOf(c["startedAt"]),
                            c["callSeconds"].toInt()};
    }
    picture.modem = modemOf(json["modem"].toObject());
    for (const QJsonValue& w : json["waiting"].toArray())
        picture.waiting.append({w["escalation"].toBool(), w["room"].toString()});
    for (const QJsonValue& r : json["received"].toArray()) {
        HandledReply reply;
        reply.originator = r["originator"].toString();
        reply.centreTime = timeOf(r["centreTime"]);
        reply.text = r["text"].toString();
        reply.outcome = r["outcome"].toString();
        picture.received.append(reply);
    }
    return picture;
}

#include "service/event_bodies.h"

#include "history/journal_number_state.h"

#include <QJsonArray>

namespace EventBodies {

QString time(const QDateTime& at) { return at.isValid() ? at.toString(Qt::ISODateWithMs) : QString(); }

namespace {

QJsonObject member(const Alert& alert)
{
    if (!alert.member)
        return {};
    const MemberRecord& r = alert.member->record;
    return {{"room", r.room}, {"name", r.name}, {"surname", r.surname}, {"phone1", r.phone1},
            {"phone2", r.phone2}, {"phone3", r.phone3}, {"message", r.message}};
}

QString kindOf(Alert::Kind kind)
{
    switch (kind) {
    case Alert::Kind::Alarm: return QStringLiteral("alarm");
    case Alert::Kind::Escalation: return QStringLiteral("escalation");
    case Alert::Kind::OperatorTest: return QStringLiteral("test");
    case Alert::Kind::StationNotice: return QStringLiteral("notice");
    }
    return {};
}

QString deliveryOf(Delivery delivery)
{
    switch (delivery) {
    case Delivery::NotAsked: return QStringLiteral("not asked");
    case Delivery::Pending: return QStringLiteral("pending");
    case Delivery::Delivered: return QStringLiteral("delivered");
    case Delivery::Failed: return QStringLiteral("failed");
    }
    return {};
}

} // namespace

QJsonObject alarm(const Alarm& alarm)
{
    const Alert& found = alarm.alert;
    QJsonObject body{{"key", found.key},          {"room", found.reportedRoom},
                     {"readAt", time(found.readAt)}, {"caption", found.caption()},
                     {"fromLastRead", found.fromLastRead}, {"resumed", found.resumed},
                     {"repeats", alarm.repeats}};
    if (found.member)
        body.insert("member", member(found));
    if (alarm.escalatedAt.isValid())
        body.insert("escalatedAt", time(alarm.escalatedAt));
    return body;
}

QJsonObject repeat(const Alarm& alarm, const QDateTime& at)
{
    return {{"key", alarm.key()}, {"at", time(at)}, {"repeats", alarm.repeats}};
}

QJsonObject escalation(const Alarm& alarm, const QList<Alert>& duties)
{
    QJsonArray numbers;
    for (const Alert& duty : duties)
        numbers.append(duty.number(0));
    return {{"key", alarm.key()}, {"at", time(alarm.escalatedAt)}, {"numbers", numbers}};
}

QJsonObject acknowledgement(const Acknowledgement& acknowledgement)
{
    QJsonArray keys;
    for (const Alarm& alarm : acknowledgement.alarms)
        keys.append(alarm.key());
    QJsonObject body{{"keys", keys}, {"at", time(acknowledgement.at)}, {"withdrawn", int(acknowledgement.withdrawn.size())}};
    if (acknowledgement.reply)
        body.insert("byReplyFrom", acknowledgement.reply->originator);
    if (!acknowledgement.by.isEmpty())
        body.insert("by", acknowledgement.by);
    return body;
}

QJsonObject attempt(const SmsSender::AttemptRecord& record)
{
    return {{"key", record.alert.key},
            {"kind", kindOf(record.alert.kind)},
            {"position", record.alert.position(record.index)},
            {"number", record.report.number},
            {"attempt", record.report.attempt},
            {"state", JournalNumberState::nameOf(record.report.state)},
            {"modemWords", record.report.modemWords},
            {"parts", record.parts}};
}

QJsonObject delivery(const SendQueue::DeliveryMatch& match)
{
    return {{"key", match.part.alarmKey}, {"position", match.part.position}, {"attempt", match.part.attempt},
            {"part", match.part.part}, {"delivery", deliveryOf(match.delivery)}, {"at", time(match.at)}};
}

QJsonObject call(const SmsSender::CallRecord& record)
{
    return {{"key", record.alert.key}, {"number", record.number}, {"made", record.made},
            {"modemWords", record.modemWords}, {"startedAt", time(record.startedAt)}, {"endedAt", time(record.endedAt)}};
}

QJsonObject reply(const HandledReply& reply)
{
    return {{"from", reply.originator}, {"text", reply.text}, {"outcome", reply.outcome},
            {"keys", QJsonArray::fromStringList(reply.alarmKeys)}, {"sentAt", time(reply.centreTime)}};
}

QJsonObject modem(const ModemStatus& status)
{
    return {{"ready", status.isReady()}, {"state", ModemStatus::nameOf(status.state)}, {"text", status.text()},
            {"signal", status.signal}, {"roaming", status.roaming}, {"checkedAt", time(status.checkedAt)},
            {"networkRefuses", status.networkRefuses}};
}

QJsonObject alarmLine(bool open, const QString& error) { return {{"open", open}, {"error", error}}; }

} // namespace EventBodies

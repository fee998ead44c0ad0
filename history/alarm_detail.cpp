#include "history/alarm_detail.h"

#include "history/history_csv.h"

#include <QJsonArray>

namespace {
constexpr int kKeyColumn = 0;
constexpr int kAcknowledgedColumn = 9;

QJsonValue cell(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QJsonValue(value.toLongLong());
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Double: return value.toDouble();
    default: return value.toString();
    }
}

QVariant cellOf(const QJsonValue& json)
{
    if (json.isNull() || json.isUndefined())
        return QVariant();
    if (json.isDouble()) {
        const double number = json.toDouble();
        if (number == double(qint64(number)))
            return QVariant(qint64(number));
        return number;
    }
    if (json.isBool())
        return json.toBool();
    return json.toString();
}

QJsonObject stagesJson(const AlarmStages& s)
{
    return {{"journaledAt", s.journaledAt},         {"shownAt", s.shownAt},
            {"shownOn", s.shownOn},                 {"firstByteAt", s.firstByteAt},
            {"firstSentAt", s.firstSentAt},         {"firstDeliveredAt", s.firstDeliveredAt},
            {"acknowledgedAt", s.acknowledgedAt},   {"acknowledgedBy", s.acknowledgedBy},
            {"acknowledgedHow", s.acknowledgedHow}};
}

AlarmStages stagesOf(const QJsonObject& j)
{
    return {j["journaledAt"].toString(),    j["shownAt"].toString(),        j["shownOn"].toString(),
            j["firstByteAt"].toString(),    j["firstSentAt"].toString(),    j["firstDeliveredAt"].toString(),
            j["acknowledgedAt"].toString(), j["acknowledgedBy"].toString(), j["acknowledgedHow"].toString()};
}
} // namespace

AlarmDetail AlarmDetail::read(const HistoryStore& history, const QVariantList& alarm)
{
    const QString key = alarm.value(kKeyColumn).toString();
    AlarmDetail detail{history.attemptsOf(key), history.repliesOf(key), history.acknowledgedBy(key),
                       history.acknowledgedAtDesk(key), {}};
    detail.stages = AlarmStages::of(history, key, alarm.value(kAcknowledgedColumn).toString(), detail.attempts.rows);
    return detail;
}

QJsonObject AlarmDetail::toJson() const
{
    return {{"attempts", HistoryPagesJson::page(attempts)},
            {"replies", HistoryPagesJson::page(replies)},
            {"byReplyFrom", byReplyFrom},
            {"atDesk", atDesk},
            {"stages", stagesJson(stages)}};
}

AlarmDetail AlarmDetail::fromJson(const QJsonObject& json)
{
    return {HistoryPagesJson::pageOf(json["attempts"].toObject()), HistoryPagesJson::pageOf(json["replies"].toObject()),
            json["byReplyFrom"].toString(), json["atDesk"].toString(), stagesOf(json["stages"].toObject())};
}

CsvLines CsvLines::read(const HistoryStore& history, const QVariantList& alarm)
{
    CsvLines lines;
    lines.text = HistoryCsv::alarmLinesOf(history, alarm, &lines.error).value_or(QString());
    return lines;
}

namespace HistoryPagesJson {

QJsonObject filter(const HistoryStore::Filter& f)
{
    return {{"from", f.from.toString(Qt::ISODate)}, {"to", f.to.toString(Qt::ISODate)},
            {"room", f.room}, {"notSentOnly", f.notSentOnly}};
}

HistoryStore::Filter filterOf(const QJsonObject& json)
{
    HistoryStore::Filter f;
    f.from = QDate::fromString(json["from"].toString(), Qt::ISODate);
    f.to = QDate::fromString(json["to"].toString(), Qt::ISODate);
    f.room = json["room"].toString();
    f.notSentOnly = json["notSentOnly"].toBool();
    return f;
}

QJsonArray row(const QVariantList& values)
{
    QJsonArray cells;
    for (const QVariant& value : values)
        cells.append(cell(value));
    return cells;
}

QVariantList rowOf(const QJsonArray& json)
{
    QVariantList values;
    for (const QJsonValue& value : json)
        values.append(cellOf(value));
    return values;
}

QJsonObject page(const HistoryStore::Page& p)
{
    QJsonArray rows;
    for (const QVariantList& values : p.rows)
        rows.append(row(values));
    QJsonObject json{{"rows", rows}};
    if (!p.error.isEmpty())
        json.insert("error", p.error);
    return json;
}

HistoryStore::Page pageOf(const QJsonObject& json)
{
    HistoryStore::Page p;
    for (const QJsonValue& values : json["rows"].toArray())
        p.rows.append(rowOf(values.toArray()));
    p.error = json["error"].toString();
    return p;
}

} // namespace HistoryPagesJson

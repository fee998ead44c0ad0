#include "history/history_write.h"

#include "history/history_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace {

// JSON has one kind of number: whole numbers are given back as whole
// numbers, so that integer columns receive integers.
QVariant valueOf(const QJsonValue& json)
{
    if (json.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    if (json.isDouble()) {
        const double number = json.toDouble();
        if (number == double(qint64(number)))
            return qint64(number);
        return number;
    }
    return json.toVariant();
}

bool isNullValue(const QVariant& value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull());
}

} // namespace

QByteArray HistoryWrite::encode() const
{
    QJsonArray array;
    for (const Row& row : rows) {
        QJsonObject values;
        for (auto value = row.values.cbegin(); value != row.values.cend(); ++value)
            values.insert(value.key(), isNullValue(*value) ? QJsonValue() : QJsonValue::fromVariant(*value));
        QJsonObject element{{QStringLiteral("kind"), row.kind}, {QStringLiteral("values"), values}};
        if (array.isEmpty() && !key.isEmpty())
            element.insert(QStringLiteral("key"), key); // with the first row: the entry's own key
        array.append(element);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

HistoryWrite HistoryWrite::decode(const QByteArray& text)
{
    HistoryWrite write;
    for (const QJsonValue& element : QJsonDocument::fromJson(text).array()) {
        if (element[QStringLiteral("sql")].isString()) {
            QVariantList binds;
            for (const QJsonValue& value : element[QStringLiteral("binds")].toArray())
                binds.append(valueOf(value));
            // A row no version knows stays, of no kind: writing it fails,
            // and the entry is kept aside for a person to look at.
            write.rows.append(HistoryRows::rowOf(element[QStringLiteral("sql")].toString(), binds).value_or(Row{}));
            continue;
        }
        if (element[QStringLiteral("key")].isString())
            write.key = element[QStringLiteral("key")].toString();
        Row row{element[QStringLiteral("kind")].toString(), {}};
        const QJsonObject values = element[QStringLiteral("values")].toObject();
        for (auto value = values.constBegin(); value != values.constEnd(); ++value)
            row.values.insert(value.key(), valueOf(*value));
        write.rows.append(row);
    }
    return write;
}

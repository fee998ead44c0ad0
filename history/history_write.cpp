#include "history/history_write.h"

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
    for (const Statement& s : statements) {
        QJsonArray values;
        for (const QVariant& value : s.binds)
            values.append(isNullValue(value) ? QJsonValue() : QJsonValue::fromVariant(value));
        array.append(QJsonObject{{QStringLiteral("sql"), s.sql}, {QStringLiteral("binds"), values}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

HistoryWrite HistoryWrite::decode(const QByteArray& text)
{
    HistoryWrite write;
    for (const QJsonValue& s : QJsonDocument::fromJson(text).array()) {
        Statement statement;
        statement.sql = s[QStringLiteral("sql")].toString();
        for (const QJsonValue& value : s[QStringLiteral("binds")].toArray())
            statement.binds.append(valueOf(value));
        write.statements.append(statement);
    }
    return write;
}

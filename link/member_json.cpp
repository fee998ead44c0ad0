#include "link/member_json.h"

namespace {
const char* const kFields[MemberRecord::kFieldCount] = {"room", "name", "surname", "phone1",
                                                        "phone2", "phone3", "message"};
}

namespace MemberJson {

QJsonObject of(const MemberRecord& record)
{
    QJsonObject object;
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        object.insert(QLatin1String(kFields[i]), record.field(i));
    return object;
}

QJsonObject of(const StoredMember& member)
{
    QJsonObject object = of(member.record);
    object.insert("rowId", member.rowId);
    return object;
}

std::optional<MemberRecord> recordOf(const QJsonObject& object)
{
    QStringList values;
    for (const char* field : kFields) {
        const QJsonValue value = object.value(QLatin1String(field));
        if (!value.isString())
            return std::nullopt;
        values.append(value.toString());
    }
    return MemberRecord{values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
}

std::optional<StoredMember> storedOf(const QJsonObject& object)
{
    const std::optional<MemberRecord> record = recordOf(object);
    const qint64 rowId = object.value("rowId").toVariant().toLongLong();
    if (!record || rowId <= 0)
        return std::nullopt;
    return StoredMember{rowId, *record};
}

} // namespace MemberJson

#pragma once

#include "core/member_record.h"

#include <QJsonObject>
#include <optional>

// A member record on the desks' socket (docs/protocol.md, MEMBER):
// {"rowId":12,"room":"3108","name":...,"surname":...,"phone1":...,
// "phone2":...,"phone3":...,"message":...}; rowId only for a stored one.
namespace MemberJson {

QJsonObject of(const MemberRecord& record);
QJsonObject of(const StoredMember& member);
// None when a field is missing or not text.
std::optional<MemberRecord> recordOf(const QJsonObject& object);
std::optional<StoredMember> storedOf(const QJsonObject& object);

} // namespace MemberJson

#pragma once

#include "core/member_record.h"

#include <QSqlQuery>
#include <QVariant>

// A row read as its identity followed by the seven columns in table order.
inline StoredMember storedMemberFrom(const QSqlQuery& query)
{
    StoredMember row;
    row.rowId = query.value(0).toLongLong();
    MemberRecord& r = row.record;
    r.room = query.value(1).toString();
    r.name = query.value(2).toString();
    r.surname = query.value(3).toString();
    r.phone1 = query.value(4).toString();
    r.phone2 = query.value(5).toString();
    r.phone3 = query.value(6).toString();
    r.message = query.value(7).toString();
    return row;
}

#pragma once

#include <QString>
#include <QStringList>

// One row of table "sms_1": every column is text.
struct MemberRecord {
    QString room;     // "id room"
    QString name;     // "name"
    QString surname;  // "sername"
    QString phone1;   // "phone1"
    QString phone2;   // "phone2"
    QString phone3;   // "phone3": the local police station
    QString message;  // "data sms"

    static constexpr int kFieldCount = 7;
    // What the member panel lets be typed into each field, in field order.
    static constexpr int kMaxLengths[kFieldCount] = {4, 30, 20, 10, 10, 10, 120};

    QString field(int index) const
    {
        switch (index) {
        case 0: return room;
        case 1: return name;
        case 2: return surname;
        case 3: return phone1;
        case 4: return phone2;
        case 5: return phone3;
        default: return message;
        }
    }

    bool operator==(const MemberRecord& o) const
    {
        return room == o.room && name == o.name && surname == o.surname && phone1 == o.phone1 &&
               phone2 == o.phone2 && phone3 == o.phone3 && message == o.message;
    }
    bool operator!=(const MemberRecord& o) const { return !(*this == o); }
};

// A record as it stands in the file, with the row id that names it there.
struct StoredMember {
    qint64 rowId = 0;
    MemberRecord record;

    bool operator==(const StoredMember& o) const { return rowId == o.rowId && record == o.record; }
    bool operator!=(const StoredMember& o) const { return !(*this == o); }
};

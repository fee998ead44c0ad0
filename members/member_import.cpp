/*
 * Decides which rows of a member file are to be added to the stored members, and words the outcome
 * for the operator. plan() passes over the rows once, in file order, comparing each with the
 * stored members and with the rows it has already accepted; it stores nothing itself. noteOf()
 * later answers from the plan's list, where a row that is not listed was a plain import. The texts
 * come in pairs, one through Qt's translation and one in English, and both switches of a pair must
 * handle the same values.
 */
#include "members/member_import.h"
#include "core/shown_text.h"

#include "core/room_key.h"
#include "core/recipient_check.h"

#include <QSet>

namespace MemberImport {

namespace {

// Joins the fields with a control character between them, so that "ab", "c" and "a", "bc" give
// different keys. The comparison is exact: letter case and blanks count.
QString wholeKey(const MemberRecord& r)
{
    QStringList fields;
    for (int i = 0; i < MemberRecord::kFieldCount; ++i)
        fields.append(r.field(i));
    return fields.join(QChar(0x1F));
}

// Lengths are counted in UTF-16 units, so a Thai vowel or tone mark written above a letter counts
// as one more. A value exactly at its limit is not long.
bool hasLongValues(const MemberRecord& record)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        if (record.field(i).size() > MemberRecord::kMaxLengths[i])
            return true;
    }
    return false;
}

// One wrong number among the three is enough; every other verdict passes.
bool hasUnsendableNumber(const MemberRecord& record)
{
    for (const QString& number : {record.phone1, record.phone2, record.phone3}) {
        if (RecipientCheck::judge(number) == RecipientCheck::Verdict::WrongNumber)
            return true;
    }
    return false;
}

bool isEmptyRow(const MemberRecord& record)
{
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        if (!record.field(i).trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// With room 101 stored, take four rows: the stored record again, room 101 with another phone, room
// 102, and room 102 with another name. They become Identical, RoomTaken, a plain import and
// RoomTaken: one row in toImport, three listed, skipped 3.
Plan plan(const QVector<StoredMember>& stored, const QVector<MemberRecord>& rows)
{
    Plan result;
    QSet<QString> known;      // whole records
    QSet<QString> knownRooms; // room keys; an empty room is nobody's
    auto remember = [&](const MemberRecord& r) {
        known.insert(wholeKey(r));
        if (!r.room.isEmpty())
            knownRooms.insert(RoomKey::of(r.room));
    };
    for (const StoredMember& member : stored)
        remember(member.record);
    for (int i = 0; i < rows.size(); ++i) {
        const MemberRecord& row = rows[i];
        const int line = i + 1;
        // Tested first, or an empty row would go on to be imported as a member without a room.
        if (isEmptyRow(row)) {
            result.listed.append({line, row, Note::EmptyRow});
            ++result.skipped;
            continue;
        }
        // Comes before the room test because an identical row has the same room too and would be
        // reported as RoomTaken.
        if (known.contains(wholeKey(row))) {
            result.listed.append({line, row, Note::Identical});
            ++result.skipped;
            continue;
        }
        // Rooms are compared by their keys, so two spellings with the same key are one room. Rows
        // without a room skip this test and any number of them can be imported.
        if (!row.room.isEmpty() && knownRooms.contains(RoomKey::of(row.room))) {
            result.listed.append({line, row, Note::RoomTaken});
            ++result.skipped;
            continue;
        }
        result.toImport.append(row);
        remember(row); // a later row of the file meets it like a stored one
        // A row gets one note, the first that fits: without a room and with a wrong number it is
        // listed as EmptyRoom only.
        if (row.room.isEmpty())
            result.listed.append({line, row, Note::EmptyRoom});
        else if (hasUnsendableNumber(row))
            result.listed.append({line, row, Note::UnsendableNumber});
        else if (hasLongValues(row))
            result.listed.append({line, row, Note::LongValues});
    }
    return result;
}

// A row number outside the file also gives Imported, so row must be one that was given to plan().
Note noteOf(const Plan& plan, int row)
{
    for (const Line& line : plan.listed) {
        if (line.row == row)
            return line.note;
    }
    return Note::Imported;
}

// Names the notes that keep a row out; a new Note counts as imported until it is added here.
bool isImported(Note note)
{
    return note != Note::Identical && note != Note::RoomTaken && note != Note::EmptyRow;
}

// What the two figures mean depends on the damage, as MdbMemberFile::read() filled them in.
QString damageText(const MdbMemberFile::Contents& contents)
{
    using MdbMemberFile::Damage;
    const qint64 first = contents.counted[0];
    const qint64 second = contents.counted[1];
    switch (contents.damage) {
    // For example, 10000 bytes in pages of 4096 leave 1808 over, and the text shows 10000 and
    // 4096.
    case Damage::CutInsidePage:
        return QCoreApplication::translate(
                   "Kestravo", "ไฟล์ถูกตัดกลางหน้า: ขนาด %1 ไบต์ ไม่ใช่จำนวนเต็มของหน้าละ %2 ไบต์")
            .arg(first)
            .arg(second);
    case Damage::NoCatalogue:
        return QCoreApplication::translate("Kestravo", "อ่านรายการตารางในไฟล์ไม่ได้");
    case Damage::CatalogueCut:
        // Each arg() fills the lowest marker left, so a translation may put %2 before %1 and still
        // get the right figures.
        return QCoreApplication::translate("Kestravo", "รายการตารางมี %1 รายการ อ่านได้ %2 รายการ")
            .arg(first)
            .arg(second);
    case Damage::TableUnreadable:
        return QCoreApplication::translate("Kestravo", "มีตาราง sms_1 แต่อ่านโครงสร้างตารางไม่ได้");
    case Damage::RowsMissing:
        return QCoreApplication::translate("Kestravo", "ตาราง sms_1 มี %1 แถว อ่านได้ %2 แถว")
            .arg(first)
            .arg(second);
    // The row counts from 1, as read() gives it.
    case Damage::RowUnreadable:
        return QCoreApplication::translate("Kestravo", "อ่านแถวที่ %1 ไม่ได้").arg(first);
    case Damage::None:
        break;
    }
    return {};
}

QString damageTextEnglish(const MdbMemberFile::Contents& contents)
{
    using MdbMemberFile::Damage;
    const qint64 first = contents.counted[0];
    const qint64 second = contents.counted[1];
    switch (contents.damage) {
    case Damage::CutInsidePage:
        return QStringLiteral("%1 bytes is not a whole number of %2-byte pages")
            .arg(first)
            .arg(second);
    case Damage::NoCatalogue:
        return QStringLiteral("its list of tables cannot be read");
    case Damage::CatalogueCut:
        return QStringLiteral("its list of tables holds %1 objects, %2 can be read")
            .arg(first)
            .arg(second);
    case Damage::TableUnreadable:
        return QStringLiteral("table sms_1 is listed, its definition cannot be read");
    case Damage::RowsMissing:
        return QStringLiteral("table sms_1 holds %1 rows, %2 can be read").arg(first).arg(second);
    case Damage::RowUnreadable:
        return QStringLiteral("row %1 cannot be read").arg(first);
    case Damage::None:
        break;
    }
    return {};
}

// An empty text is the sign that the file can be imported, so every new Problem needs a text here
// and in problemTextEnglish().
QString problemText(const MdbMemberFile::Contents& contents)
{
    using MdbMemberFile::Problem;
    switch (contents.problem) {
    case Problem::Unreadable:
        return QCoreApplication::translate("Kestravo", "ไม่สามารถอ่านไฟล์ได้ (%1)")
            .arg(contents.detail);
    case Problem::NotAccess:
        return QCoreApplication::translate("Kestravo", "ไฟล์นี้ไม่ใช่ฐานข้อมูล Access (.mdb)");
    case Problem::Damaged:
        return QCoreApplication::translate("Kestravo", "ไฟล์นี้เสียหาย ไม่ได้นำเข้าข้อมูลใด (%1)")
            .arg(damageText(contents));
    case Problem::NoTable:
        return QCoreApplication::translate("Kestravo", "ไม่พบตาราง sms_1 ในไฟล์นี้");
    case Problem::MissingColumn:
        return QCoreApplication::translate("Kestravo", "ตาราง sms_1 ไม่มีคอลัมน์ \"%1\"")
            .arg(contents.detail);
    case Problem::None: break;
    }
    // Reached when the file was read without a problem; a table without rows still gets a text,
    // since there is nothing to import.
    return contents.rows.isEmpty()
               ? QCoreApplication::translate("Kestravo", "ตาราง sms_1 ไม่มีข้อมูลสมาชิก")
               : QString();
}

QString problemTextEnglish(const MdbMemberFile::Contents& contents)
{
    using MdbMemberFile::Problem;
    switch (contents.problem) {
    case Problem::Unreadable: return QStringLiteral("the file cannot be read (%1)").arg(contents.detail);
    case Problem::NotAccess: return QStringLiteral("not an Access (Jet) database");
    case Problem::Damaged:
        return QStringLiteral("the file is damaged (%1)").arg(damageTextEnglish(contents));
    case Problem::NoTable: return QStringLiteral("the file has no table sms_1");
    case Problem::MissingColumn:
        return QStringLiteral("table sms_1 has no column \"%1\"").arg(contents.detail);
    case Problem::None: break;
    }
    // Must be empty in the same cases as problemText().
    return contents.rows.isEmpty() ? QStringLiteral("table sms_1 holds no rows") : QString();
}

QString noteText(Note note)
{
    switch (note) {
    case Note::Imported:
        return QCoreApplication::translate("Kestravo", "นำเข้าแล้ว");
    case Note::Identical:
        return QCoreApplication::translate("Kestravo", "ไม่นำเข้า: มีข้อมูลเดียวกันอยู่แล้ว");
    case Note::RoomTaken:
        return QCoreApplication::translate("Kestravo",
                                           "ไม่นำเข้า: หมายเลขห้องนี้มีข้อมูลอื่นอยู่แล้ว กรุณาตรวจสอบเอง");
    case Note::EmptyRoom:
        return QCoreApplication::translate("Kestravo", "นำเข้าแล้ว แต่ไม่มีหมายเลขห้อง");
    case Note::LongValues:
        return QCoreApplication::translate("Kestravo", "นำเข้าแล้ว ข้อมูลยาวกว่าช่องของหน้าจอ");
    case Note::UnsendableNumber:
        return QCoreApplication::translate("Kestravo",
                                           "นำเข้าแล้ว แต่มีหมายเลขที่ไม่ครบ 10 หลัก จะไม่ได้รับ SMS แจ้งเตือน");
    case Note::EmptyRow:
        return QCoreApplication::translate("Kestravo", "ไม่นำเข้า: แถวว่าง");
    }
    // Reached only by a value outside the enum, since each Note returns above.
    return {};
}

QString noteTextEnglish(Note note)
{
    switch (note) {
    case Note::Imported: return QStringLiteral("imported");
    case Note::Identical: return QStringLiteral("skipped: already stored");
    case Note::RoomTaken: return QStringLiteral("not imported: the room is stored with other data");
    case Note::EmptyRoom: return QStringLiteral("imported, without a room number");
    case Note::LongValues: return QStringLiteral("imported, with values longer than the panel's boxes");
    case Note::UnsendableNumber:
        return QStringLiteral("imported, with a number that is not ten digits and will get no alert");
    case Note::EmptyRow: return QStringLiteral("not imported: every field is empty");
    }
    return {};
}

} // namespace MemberImport

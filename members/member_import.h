#pragma once

#include "members/mdb_member_file.h"
#include "core/member_record.h"

#include <QString>
#include <QVector>

// Bringing the members of a Jet 4 member file (.mdb) into the member table.
// Rows keep the file's order. A row identical to a stored one is skipped; a
// row whose room is already there with other data is not imported but listed,
// for the operator to decide by hand. Rows with an empty room, numbers that
// cannot receive an SMS (neither "--" nor ten digits), and values longer
// than the panel lets anyone type, are imported whole and listed. A row
// with every field empty is no member: it is listed and not imported.
namespace MemberImport {

enum class Note { Imported, Identical, RoomTaken, EmptyRoom, LongValues, UnsendableNumber, EmptyRow };

struct Line {
    int row = 0; // 1 for the file's first row
    MemberRecord record;
    Note note = Note::Imported;
};

struct Plan {
    QVector<MemberRecord> toImport;
    QVector<Line> listed; // every row that is skipped or worth a look
    int skipped = 0;
};

Plan plan(const QVector<StoredMember>& stored, const QVector<MemberRecord>& rows);
// What the plan does with the file's row (1 for the first): its note.
Note noteOf(const Plan& plan, int row);
bool isImported(Note note);

// What the operator reads of a bad file: empty when the file can be imported.
QString problemText(const MdbMemberFile::Contents& contents);   // Thai
QString problemTextEnglish(const MdbMemberFile::Contents& contents);

QString noteText(Note note);         // Thai
QString noteTextEnglish(Note note);

} // namespace MemberImport

#pragma once

#include "core/member_record.h"

#include <QString>
#include <QVector>
#include <functional>

// Table "sms_1" of a member database in Microsoft Jet 4 format (.mdb), read
// through mdbtools' libmdb. Columns are found by their names; Thai text comes
// through as Unicode.
namespace MdbMemberFile {

// Damaged: the file ends inside a page, or libmdb could not read a row
// (it gives one as a row of empty fields).
enum class Problem { None, Unreadable, NotAccess, Damaged, NoTable, MissingColumn };

struct Contents {
    Problem problem = Problem::None;
    QString detail; // the missing column, or why the file could not be read
    QVector<MemberRecord> rows; // in the file's order
};

Contents read(const QString& path);

} // namespace MdbMemberFile

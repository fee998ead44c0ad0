#pragma once

#include "core/member_record.h"

#include <QString>
#include <QVector>
#include <functional>

// Table "sms_1" of a member database in Microsoft Jet 4 format (.mdb), read
// through mdbtools' libmdb. Columns are found by their names; Thai text comes
// through as Unicode.
namespace MdbMemberFile {

enum class Problem { None, Unreadable, NotAccess, Damaged, NoTable, MissingColumn };

// How a damaged file shows it. A file cut short loses pages that the file
// itself still counts on: its catalogue, a table's definition or its rows.
enum class Damage {
    None,
    CutInsidePage,   // counted: the file's size, the page size
    NoCatalogue,     // no list of tables at all
    CatalogueCut,    // counted: the objects listed, the objects readable
    TableUnreadable, // sms_1 is listed, its definition's page is gone
    RowsMissing,     // counted: the rows sms_1 holds, the rows readable
    RowUnreadable,   // counted: the row (libmdb gives it as empty fields)
};

struct Contents {
    Problem problem = Problem::None;
    QString detail; // the missing column, or why the file could not be read
    Damage damage = Damage::None;
    qint64 counted[2] = {0, 0}; // the damage's figures, as Damage says
    QVector<MemberRecord> rows; // in the file's order
};

Contents read(const QString& path);

} // namespace MdbMemberFile

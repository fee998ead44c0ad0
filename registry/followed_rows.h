#pragma once

#include "core/member_record.h"

#include <QVector>

class MemberCursor;
class MemberTable;

// Puts rows read anew (a change elsewhere, another desk's) in the table,
// keeping the cursor on the same record when it is still there, else at the
// same place; a table that was empty starts at its first record.
void followRows(MemberTable& table, MemberCursor& cursor, QVector<StoredMember> rows);

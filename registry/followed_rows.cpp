#include "registry/followed_rows.h"

#include "registry/member_cursor.h"
#include "registry/member_table.h"

#include <optional>

void followRows(MemberTable& table, MemberCursor& cursor, QVector<StoredMember> rows)
{
    const std::optional<qint64> current =
        cursor.isOnRecord() ? std::optional<qint64>(table.rowIdAt(cursor.position())) : std::nullopt;
    const int position = cursor.position();
    const bool wasEmpty = table.count() == 0;
    table.setRows(std::move(rows));
    if (wasEmpty) {
        cursor.moveFirst(); // the first members, as at start
        return;
    }
    if (!current) {
        cursor.moveTo(position);
        return;
    }
    cursor.moveTo(table.rowOfId(*current).value_or(std::min(position, table.count() - 1)));
}

/*
 * Keeps a row number into the member table and signals each move. The number runs from -1, before
 * the first row, to count(), after the last, and is checked against the table's present count at
 * each use.
 */
#include "registry/member_cursor.h"

#include "registry/member_table.h"

MemberCursor::MemberCursor(const MemberTable& table, QObject* parent)
    : QObject(parent), m_table(table)
{
}

bool MemberCursor::isOnRecord() const { return m_position >= 0 && m_position < m_table.count(); }

MemberRecord MemberCursor::current() const
{
    return isOnRecord() ? m_table.recordAt(m_position) : MemberRecord{};
}

bool MemberCursor::moveFirst()
{
    if (m_table.count() == 0)
        return false;
    moveTo(0);
    return true;
}

bool MemberCursor::moveLast()
{
    if (m_table.count() == 0)
        return false;
    moveTo(m_table.count() - 1);
    return true;
}

// With three rows, moving on from 2 rests at 3, and the next call returns false.
bool MemberCursor::moveNext()
{
    if (m_position >= m_table.count())
        return false;
    moveTo(m_position + 1);
    return true;
}

bool MemberCursor::movePrevious()
{
    if (m_position < 0)
        return false;
    moveTo(m_position - 1);
    return true;
}

// Out-of-range targets are clamped, and moved() is sent even when the position stays the same, so
// listeners refresh anyway.
void MemberCursor::moveTo(int position)
{
    m_position = std::clamp(position, -1, int(m_table.count()));
    Q_EMIT moved();
}

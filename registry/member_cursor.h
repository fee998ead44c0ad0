#pragma once

#include "core/member_record.h"

#include <QObject>

class MemberTable;

// The current record of the main window. It can also rest before the first or
// after the last record, where every field reads empty.
class MemberCursor : public QObject {
    Q_OBJECT
public:
    explicit MemberCursor(const MemberTable& table, QObject* parent = nullptr);

    int position() const { return m_position; }
    bool isOnRecord() const;
    MemberRecord current() const;

    // Each returns false and leaves the position as it is when the move is
    // impossible (an end already passed, an empty table).
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    void moveTo(int position);

Q_SIGNALS:
    void moved();

private:
    const MemberTable& m_table;
    int m_position = -1;
};

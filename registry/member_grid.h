#pragma once

#include <QGroupBox>

class QTableView;
class MemberTable;
class MemberCursor;

// "ข้อมูลสมาชิกทั้งหมด": every record in the grid; choosing a row makes it current.
class MemberGrid : public QGroupBox {
    Q_OBJECT
public:
    MemberGrid(MemberTable& table, MemberCursor& cursor, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }

private:
    void followCursor();

    MemberCursor& m_cursor;
    QTableView* m_view = nullptr;
};

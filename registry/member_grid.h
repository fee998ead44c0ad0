#pragma once

#include <QGroupBox>

class QLineEdit;
class QTableView;
class MemberTable;
class MemberCursor;

// "ข้อมูลสมาชิกทั้งหมด": every record in the grid; choosing a row makes it
// current. The search box above it jumps to a room (0312 finds 312) or a name.
class MemberGrid : public QGroupBox {
    Q_OBJECT
public:
    MemberGrid(MemberTable& table, MemberCursor& cursor, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    // While a record is edited, neither the grid nor the search moves it.
    void setBrowsingEnabled(bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followCursor();
    void showFirstMatch();

    MemberTable& m_table;
    MemberCursor& m_cursor;
    QTableView* m_view = nullptr;
    QLineEdit* m_search = nullptr;
};

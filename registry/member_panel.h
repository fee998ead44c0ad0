#pragma once

#include "core/member_record.h"

#include <QGroupBox>
#include <array>
#include <optional>

class QLineEdit;
class QToolButton;
class MemberTable;
class MemberCursor;

// The member panel "ข้อมูลสมาชิก": the current record in seven locked boxes and
// the six commands that add, edit, save, delete and browse records. It is
// either browsing or editing; only a save with a room number ends editing.
// Each command acts on the record that was current when it began, found by
// its identity, whatever moved meanwhile.
class MemberPanel : public QGroupBox {
    Q_OBJECT
public:
    MemberPanel(MemberTable& table, MemberCursor& cursor, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // The texts the seven boxes show now, typed or stored.
    MemberRecord shownRecord() const;

    // Asked when the main window closes: an unfinished record is saved or
    // dropped as the operator answers. False when the window must stay open.
    bool settleBeforeClose();

public Q_SLOTS:
    void startAdding();
    void startEditing();
    void saveRecord();
    void deleteRecord();
    void showPrevious();
    void showNext();

Q_SIGNALS:
    void editingChanged(bool editing);

private:
    void buildLayout();
    void connectCommands();
    void showCurrentRecord();
    void showRecord(const MemberRecord& record);
    void setEditing(bool editing);
    void checkDigits(QLineEdit* box);
    bool storeShownRecord();
    bool keepsUnsendableNumbers();
    bool replaceRecord(int row, const MemberRecord& record);
    bool refusedWhileAway();
    QString awayText() const;
    static int typedLimit(int field);
    std::optional<qint64> currentId() const;
    void reportWriteFailure();
    QString roomText() const;

    MemberTable& m_table;
    MemberCursor& m_cursor;
    std::array<QLineEdit*, MemberRecord::kFieldCount> m_boxes{};
    QToolButton* m_add = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_next = nullptr;
    bool m_editing = false;
    bool m_adding = false;
    // The record being edited, by its identity in the file: rows move when
    // records are added or deleted, identities do not.
    std::optional<qint64> m_editedId;
};

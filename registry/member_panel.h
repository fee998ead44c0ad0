#pragma once

#include "platform/member_record.h"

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
class MemberPanel : public QGroupBox {
    Q_OBJECT
public:
    MemberPanel(MemberTable& table, MemberCursor& cursor, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // The texts the seven boxes show now, typed or stored.
    MemberRecord shownRecord() const;

    // An alarm needs the panel to show the record it finds. An unfinished
    // addition or edit is put aside meanwhile and comes back afterwards.
    void putDraftAside();
    void restoreDraft();
    bool hasDraftAside() const { return m_draft.has_value(); }

    // Asked when the main window closes: an unfinished record is saved or
    // dropped as the operator answers. False when the window must stay open.
    bool settleBeforeClose();

public Q_SLOTS:
    void CommandAdd_Click();
    void CommandAddUP_Click();
    void CommandAddData_Click();
    void CommandDeleAll_Click();
    void CommandBack_Click();
    void CommandNext_Click();

Q_SIGNALS:
    void editingChanged(bool editing);

private:
    struct Draft {
        MemberRecord shown;
        bool adding;
        int position;
    };

    void buildLayout();
    void connectCommands();
    void showCurrentRecord();
    void showRecord(const MemberRecord& record);
    void setEditing(bool editing);
    void checkDigits(QLineEdit* box);
    bool storeShownRecord();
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
    std::optional<Draft> m_draft;
};

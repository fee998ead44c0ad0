#include "registry/member_panel.h"
#include "core/shown_text.h"

#include "ui/operator_message.h"
#include "ui/thai_fonts.h"
#include "core/digit_check.h"
#include "core/recipient_check.h"
#include "registry/member_cursor.h"
#include "registry/member_table.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

enum Field { Room, Name, Surname, Phone1, Phone2, Phone3, Message };
const ShownText kNumberTooLong = QT_TRANSLATE_NOOP("Kestravo", "หมายเลขโทรศัพท์มีได้ไม่เกิน %1 หลัก");

const QColor kLockedBackground(255, 255, 192);
const QColor kEditingBackground(255, 255, 255);
const QString kPlaceholder = QStringLiteral("--");
const QString kDefaultMessage = QStringLiteral("Emergency");

const ShownText kAskAdd = QT_TRANSLATE_NOOP("Kestravo", "คุณต้องการเพิ่มข้อมูลสมาชิกหรือไม่");
const ShownText kAskEdit = QT_TRANSLATE_NOOP("Kestravo", "คุณต้องการเพิ่มเติมหรือแก้ไขข้อมูลดังกล่าวหรือไม่");
const ShownText kAskDelete = QT_TRANSLATE_NOOP("Kestravo", "คุณต้องการลบข้อมูลดังกล่าวหรือไม่");
const ShownText kDeleteNames = QT_TRANSLATE_NOOP("Kestravo", "ห้อง %1 %2 %3"); // whose record goes
const ShownText kRoomMissing = QT_TRANSLATE_NOOP("Kestravo", "กรุณาบันทึกหมายเลขห้อง");
const ShownText kWriteRefused = QT_TRANSLATE_NOOP("Kestravo", "ไม่สามารถบันทึกลงฐานข้อมูลได้");
const ShownText kServerAway =
    QT_TRANSLATE_NOOP("Kestravo", "ติดต่อฐานข้อมูลกลางไม่ได้ จึงยังแก้ไขข้อมูลสมาชิกไม่ได้ในขณะนี้\n"
                                  "กรุณาลองใหม่อีกครั้งเมื่อติดต่อได้แล้ว (ดูที่แถบสถานะ)");
const ShownText kAskOverwrite =
    QT_TRANSLATE_NOOP("Kestravo", "ข้อมูลสมาชิกนี้ถูกแก้ไขจากเครื่องอื่นหลังจากที่แสดงบนหน้าจอนี้\n"
                                  "ต้องการบันทึกข้อมูลที่คุณแก้ไขทับข้อมูลนั้นหรือไม่\n"
                                  "(ตอบ No เพื่อยกเลิกการแก้ไขและแสดงข้อมูลล่าสุด)");
const ShownText kAskSaveOnClose =
    QT_TRANSLATE_NOOP("Kestravo", "ข้อมูลสมาชิกยังไม่ได้บันทึก คุณต้องการบันทึกข้อมูลดังกล่าวหรือไม่");
const ShownText kAskKeepUnsendable =
    QT_TRANSLATE_NOOP("Kestravo", "หมายเลข %1 ไม่ใช่ \"--\" และไม่ครบ 10 หลัก จึงจะไม่ได้รับ SMS แจ้งเตือน\n"
                                  "คุณต้องการบันทึกหมายเลขดังกล่าวหรือไม่");

} // namespace

MemberPanel::MemberPanel(MemberTable& table, MemberCursor& cursor, QWidget* parent)
    : QGroupBox(parent), m_table(table), m_cursor(cursor)
{
    buildLayout();
    connectCommands();
    connect(&m_cursor, &MemberCursor::moved, this, &MemberPanel::showCurrentRecord);
    setEditing(false);
    showCurrentRecord();
}

void MemberPanel::connectCommands()
{
    connect(m_add, &QToolButton::clicked, this, &MemberPanel::startAdding);
    connect(m_edit, &QToolButton::clicked, this, &MemberPanel::startEditing);
    connect(m_save, &QToolButton::clicked, this, &MemberPanel::saveRecord);
    connect(m_delete, &QToolButton::clicked, this, &MemberPanel::deleteRecord);
    connect(m_back, &QToolButton::clicked, this, &MemberPanel::showPrevious);
    connect(m_next, &QToolButton::clicked, this, &MemberPanel::showNext);

    // Only what the operator types is checked: a stored record is shown as it is.
    for (Field f : {Room, Phone1, Phone2, Phone3}) {
        QLineEdit* box = m_boxes[f];
        connect(box, &QLineEdit::textEdited, this, [this, box] { checkDigits(box); });
    }
}

MemberRecord MemberPanel::shownRecord() const
{
    return {m_boxes[Room]->text(),   m_boxes[Name]->text(),   m_boxes[Surname]->text(),
            m_boxes[Phone1]->text(), m_boxes[Phone2]->text(), m_boxes[Phone3]->text(),
            m_boxes[Message]->text()};
}

QString MemberPanel::roomText() const { return m_boxes[Room]->text(); }

void MemberPanel::showCurrentRecord()
{
    if (m_editing && m_adding)
        return; // the new record is not in the table yet
    showRecord(m_cursor.current());
}

void MemberPanel::showRecord(const MemberRecord& record)
{
    // The boxes limit what is typed, never what is stored: a longer value
    // written by other means is shown, and saved again, whole.
    for (int i = 0; i < MemberRecord::kFieldCount; ++i) {
        const QString value = record.field(i);
        m_boxes[i]->setMaxLength(std::max(typedLimit(i), int(value.size())));
        m_boxes[i]->setText(value);
    }
}

std::optional<qint64> MemberPanel::currentId() const
{
    if (!m_cursor.isOnRecord())
        return std::nullopt;
    return m_table.rowIdAt(m_cursor.position());
}

void MemberPanel::setEditing(bool editing)
{
    m_editing = editing;
    Q_EMIT editingChanged(editing);
    for (QToolButton* b : {m_add, m_edit, m_delete, m_back, m_next})
        b->setEnabled(!editing);
    for (QLineEdit* box : m_boxes) {
        box->setReadOnly(!editing);
        ThaiFonts::setBackground(box, editing ? kEditingBackground : kLockedBackground);
    }
}

int MemberPanel::typedLimit(int field)
{
    // A key past a phone number's tenth digit is seen and refused, never
    // dropped without a word.
    const bool phone = field == Phone1 || field == Phone2 || field == Phone3;
    return MemberRecord::kMaxLengths[field] + (phone ? 1 : 0);
}

void MemberPanel::checkDigits(QLineEdit* box)
{
    const bool phone = box == m_boxes[Phone1] || box == m_boxes[Phone2] || box == m_boxes[Phone3];
    QString text = box->text();
    int cursor = box->cursorPosition();
    const bool wrongCharacter = !lastCharacterPassesDigitCheck(text);
    const bool tooLong = phone && text.size() > MemberRecord::kMaxLengths[Phone1];
    if (!wrongCharacter && !tooLong)
        return;
    // Only what was refused goes: the rest of the field, and what the
    // operator types next, stay.
    if (wrongCharacter) {
        text.chop(1);
        cursor = std::min(cursor, int(text.size()));
    }
    while (phone && text.size() > MemberRecord::kMaxLengths[Phone1] && cursor > 0)
        text.remove(--cursor, 1);
    box->setText(text);
    box->setCursorPosition(cursor);
    OperatorMessage::errorBeside(window(), OperatorMessage::kErrorTitle,
                                 wrongCharacter ? QString(kDigitsOnlyMessage) : kNumberTooLong.arg(MemberRecord::kMaxLengths[Phone1]));
}

QString MemberPanel::awayText() const
{
    const QString reason = m_table.awayReason();
    return reason.isEmpty() ? QString(kServerAway) : reason;
}

bool MemberPanel::refusedWhileAway()
{
    if (!m_table.isAway())
        return false;
    OperatorMessage::error(window(), OperatorMessage::kErrorTitle, awayText());
    return true;
}

void MemberPanel::startAdding()
{
    if (refusedWhileAway() || !OperatorMessage::ask(window(), kAskAdd))
        return;
    m_adding = true;
    setEditing(true);
    showRecord({});
    m_boxes[Message]->setText(kDefaultMessage);
    m_boxes[Room]->setFocus();
}

void MemberPanel::startEditing()
{
    const std::optional<qint64> target = currentId();
    if (refusedWhileAway() || !OperatorMessage::ask(window(), kAskEdit))
        return;
    // With no current record there is nothing to change in place: what the
    // operator types becomes a new record.
    m_editedId = target;
    m_adding = !target;
    setEditing(true);
    m_boxes[Room]->setFocus();
}

void MemberPanel::saveRecord()
{
    if (roomText().isEmpty())
        OperatorMessage::error(window(), OperatorMessage::kErrorTitle, kRoomMissing);
    for (Field f : {Name, Surname, Phone1, Phone2, Phone3}) {
        if (m_boxes[f]->text().isEmpty())
            m_boxes[f]->setText(kPlaceholder);
    }
    if (m_boxes[Message]->text().isEmpty())
        m_boxes[Message]->setText(kDefaultMessage);
    if (roomText().isEmpty())
        return;
    if ((m_adding || m_editing) && !keepsUnsendableNumbers())
        return; // still editing: the operator mends the number

    if (!storeShownRecord()) {
        reportWriteFailure();
        return; // still editing, with everything the operator typed
    }
    m_adding = false;
    m_editedId.reset();
    setEditing(false);
    showCurrentRecord();
}

// A number that is neither "--" nor ten digits never gets an alert: the
// operator hears of it now, not on the night of an alarm.
bool MemberPanel::keepsUnsendableNumbers()
{
    QStringList unsendable;
    QLineEdit* first = nullptr;
    for (Field f : {Phone1, Phone2, Phone3}) {
        const QString number = m_boxes[f]->text();
        if (RecipientCheck::judge(number) != RecipientCheck::Verdict::WrongNumber)
            continue;
        unsendable.append(number);
        if (!first)
            first = m_boxes[f];
    }
    if (unsendable.isEmpty() ||
        OperatorMessage::ask(window(), kAskKeepUnsendable.arg(unsendable.join(QStringLiteral(", "))),
                             OperatorMessage::Default::No))
        return true;
    first->setFocus();
    first->selectAll();
    return false;
}

bool MemberPanel::storeShownRecord()
{
    const MemberRecord record = shownRecord();
    if (m_adding) {
        const auto row = m_table.append(record);
        if (!row)
            return false;
        m_adding = false;
        m_cursor.moveTo(*row);
        return true;
    }
    if (!m_editing) {
        // Saving while browsing stores what the current record holds.
        if (!m_cursor.isOnRecord() || m_cursor.current() == record)
            return true;
        return replaceRecord(m_cursor.position(), record);
    }
    const std::optional<int> row = m_editedId ? m_table.rowOfId(*m_editedId) : std::nullopt;
    if (!row) {
        // The record went while it was edited: the edit is saved as a new record.
        m_adding = true;
        return storeShownRecord();
    }
    m_cursor.moveTo(*row);
    if (m_cursor.current() == record)
        return true;
    return replaceRecord(*row, record);
}

bool MemberPanel::replaceRecord(int row, const MemberRecord& record)
{
    switch (m_table.replace(row, record)) {
    case MemberStore::WriteResult::Stored:
        return true;
    case MemberStore::WriteResult::Failed:
        return false;
    case MemberStore::WriteResult::Gone:
        // Deleted elsewhere while it was edited: the edit is saved as a new record.
        m_adding = true;
        return storeShownRecord();
    case MemberStore::WriteResult::ChangedElsewhere:
        break;
    }
    // Changed elsewhere since it was shown: neither change is dropped unasked.
    const qint64 rowId = m_table.rowIdAt(row);
    if (OperatorMessage::ask(window(), kAskOverwrite)) {
        const std::optional<int> now = m_table.rowOfId(rowId);
        return now && m_table.overwrite(*now, record);
    }
    // The operator keeps the other change: the edit ends on the record as it is now.
    m_table.reload();
    m_cursor.moveTo(m_table.rowOfId(rowId).value_or(m_table.count()));
    return true;
}

void MemberPanel::deleteRecord()
{
    const std::optional<qint64> target = currentId();
    if (refusedWhileAway() || !target)
        return;
    // A deletion cannot be undone: it names whose record goes, and Enter keeps it.
    const std::optional<int> shownRow = m_table.rowOfId(*target);
    const MemberRecord shown = shownRow ? m_table.recordAt(*shownRow) : MemberRecord{};
    const QString question =
        kAskDelete + QLatin1Char('\n') + kDeleteNames.arg(shown.room, shown.name, shown.surname).trimmed();
    if (!OperatorMessage::ask(window(), question, OperatorMessage::Default::No))
        return;
    const std::optional<int> row = m_table.rowOfId(*target);
    if (!row)
        return; // already gone
    const int deleted = *row;
    if (!m_table.erase(deleted)) {
        reportWriteFailure();
        return;
    }
    // The record before the deleted one; the new first one after deleting the first.
    if (m_table.count() == 0)
        m_cursor.moveTo(-1);
    else
        m_cursor.moveTo(std::max(deleted - 1, 0));
}

void MemberPanel::showPrevious()
{
    m_cursor.movePrevious();
    if (roomText().isEmpty())
        m_cursor.moveLast();
}

void MemberPanel::showNext()
{
    m_cursor.moveNext();
    if (roomText().isEmpty())
        m_cursor.moveFirst();
}

void MemberPanel::reportWriteFailure()
{
    OperatorMessage::error(window(), OperatorMessage::kErrorTitle,
                           m_table.isAway() ? awayText()
                                            : kWriteRefused + QLatin1Char('\n') + m_table.lastError());
}

bool MemberPanel::settleBeforeClose()
{
    if (!m_editing)
        return true;
    if (!OperatorMessage::ask(window(), kAskSaveOnClose))
        return true; // the operator drops the unfinished record
    saveRecord();
    return !m_editing;
}

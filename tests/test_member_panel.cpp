// The member panel and grid over a real SQLite file: editing commands, their
// questions and messages, browsing, the digit check and refused writes.
#include "monitor/main_window.h"
#include "registry/member_panel.h"
#include "registry/member_table.h"
#include "support/program.h"
#include "support/typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>

namespace {
// Object names of the seven boxes, in the same order as the fields of MemberRecord and the columns
// of the grid.
const char* const kBoxes[] = {"Text_Room",    "Text_Name",    "Text_Surname", "Text_Phone_1",
                              "Text_Phone_2", "Text_Phone_3", "Text_data_sms"};
}

// Each test opens the real main window over its own member file through Panel, works it with
// clicks and typed keys, and then checks three places: the boxes, the recorded messages, and the
// file read back. Questions take their answer from program.messages.answers, which must be filled
// before the click that asks; with nothing queued they count as answered yes. Tests clear the
// recorded messages after opening a record when they want to count only what comes later.
class TestMemberPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addAndSaveWithRoomOnly();
    void saveWithoutRoomStaysEditing();
    void editFirstRecordKeepsItCurrent();
    void browsingWrapsAround();
    void deleteMovesToRecordBefore();
    void deleteOnlyRecordEmptiesPanel();
    void answeringNoChangesNothing_data();
    void answeringNoChangesNothing();
    void digitCheck_data();
    void digitCheck();
    void numberThatCannotBeSentIsQuestioned_data();
    void numberThatCannotBeSentIsQuestioned();
    void storedValuesAreShownUnchanged();
    void refusedWriteKeepsTypedValues();
    void longStoredValuesStayWhole();
    void focusGoesWhereTheOperatorTypes();
    void disabledCommandsLookDisabled();
    void boxesSitInsideTheirFrames();
    void gridRowBecomesCurrent();
    void searchJumpsToRoomOrName_data();
    void searchJumpsToRoomOrName();
    void unfinishedRecordOnClose_data();
    void unfinishedRecordOnClose();

private:
    // A window together with the program behind it. The records are in the file before the window
    // is shown, so it opens on the first of them. form is a plain pointer to a window the program
    // manages, so it must not be used once that window has closed.
    struct Panel {
        explicit Panel(const QVector<MemberRecord>& records) : program(records)
        {
            program.windows->showMainWindow();
            form = program.windows->loadedMainWindow();
        }
        QLineEdit* box(const char* name) const { return Program::child<QLineEdit>(form, name); }
        QString text(const char* name) const { return box(name)->text(); }
        // Sends a real mouse click, so a disabled button ignores it as it would for the operator.
        void click(const char* name) const
        {
            QTest::mouseClick(Program::child<QAbstractButton>(form, name), Qt::LeftButton);
        }
        QTableView* grid() const { return Program::child<QTableView>(form, "DataGrid1"); }
        // The whole record as the window holds it, which can be longer than what the boxes let
        // anyone type.
        MemberRecord shown() const { return form->shownMember(); }
        bool editing() const { return form->memberPanel()->isEditing(); }

        Program program;
        MainWindow* form = nullptr;
    };
    static MemberRecord member(const QString& room) { return MemberFile::member(room); }
};

void TestMemberPanel::addAndSaveWithRoomOnly()
{
    Panel panel({member("1"), member("2")});
    panel.click("CommandAdd");
    QCOMPARE(panel.program.messages.last().text, QStringLiteral("คุณต้องการเพิ่มข้อมูลสมาชิกหรือไม่"));
    QCOMPARE(panel.program.messages.last().title, QStringLiteral("Kestravo "));
    QVERIFY(panel.editing());
    // While a record is being edited, the grid and the browse buttons are locked, so the current
    // record cannot change under the typed values.
    QVERIFY(!panel.grid()->isEnabled());
    QVERIFY(!Program::child<QAbstractButton>(panel.form, "CommandNext")->isEnabled());
    QCOMPARE(panel.text("Text_data_sms"), QStringLiteral("Emergency"));
    QCOMPARE(panel.text("Text_Name"), QString());

    // Empties the message box to show that saving fills it with Emergency again, while the other
    // empty boxes become "--".
    panel.box("Text_data_sms")->clear();
    typeText(panel.box("Text_Room"), "305");
    panel.click("CommandAddData");

    const MemberRecord stored{"305", "--", "--", "--", "--", "--", "Emergency"};
    // value() gives an empty record when the index is out of range, so a missing third row fails
    // the comparison instead of stopping the program.
    QCOMPARE(panel.program.file.read().value(2), stored);
    QCOMPARE(panel.shown(), stored);
    QVERIFY(!panel.editing());
    QVERIFY(panel.grid()->isEnabled());
    QVERIFY(panel.box("Text_Room")->isReadOnly());
    // The new record goes to the end and becomes the current row, index 2 after the two already
    // there.
    QCOMPARE(panel.grid()->currentIndex().row(), 2);
    QCOMPARE(panel.program.messages.count(), 1); // only the question
}

void TestMemberPanel::saveWithoutRoomStaysEditing()
{
    Panel panel({member("1")});
    panel.click("CommandAdd");
    // Drops the question asked by CommandAdd, so the count below covers the save alone.
    panel.program.messages.clear();
    panel.click("CommandAddData");
    QCOMPARE(panel.program.messages.count(), 1);
    const OperatorMessage::Request error = panel.program.messages.last();
    QCOMPARE(error.kind, OperatorMessage::Kind::Error);
    QCOMPARE(error.title, QStringLiteral("Erorr : Kestravo "));
    QCOMPARE(error.text, QStringLiteral("กรุณาบันทึกหมายเลขห้อง"));
    QVERIFY(panel.editing());
    QVERIFY(!panel.grid()->isEnabled());
    // The empty boxes are filled with "--" even though the save is refused for the missing room,
    // and the operator sees them so while editing goes on.
    QCOMPARE(panel.text("Text_Name"), QStringLiteral("--"));
    QCOMPARE(panel.program.file.read().size(), 1);
}

void TestMemberPanel::editFirstRecordKeepsItCurrent()
{
    Panel panel({member("1"), member("2")});
    panel.click("CommandAddUP");
    QCOMPARE(panel.program.messages.last().text,
             QStringLiteral("คุณต้องการเพิ่มเติมหรือแก้ไขข้อมูลดังกล่าวหรือไม่"));
    // Typing adds to what the box holds, so the stored name has to go first.
    panel.box("Text_Name")->clear();
    typeText(panel.box("Text_Name"), "วิชัย");
    panel.click("CommandAddData");
    // Saving keeps the edited record current, and the check of the second record below shows that
    // the change went to the right row.
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("1"));
    QCOMPARE(panel.text("Text_Name"), QStringLiteral("วิชัย"));
    QCOMPARE(panel.program.file.read().value(0).name, QStringLiteral("วิชัย"));
    QCOMPARE(panel.program.file.read().value(1), member("2"));
}

void TestMemberPanel::browsingWrapsAround()
{
    Panel panel({member("1"), member("2"), member("3")});
    // Back from the first of three goes to the last, and Next from there returns to the first.
    panel.click("CommandBack");
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("3"));
    panel.click("CommandNext");
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("1"));
    panel.click("CommandNext");
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("2"));
    panel.click("CommandBack");
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("1"));
    QCOMPARE(panel.program.messages.count(), 0);

    // With no records there is nothing to wrap around to: both buttons must do nothing and leave
    // the panel blank.
    Panel empty({});
    empty.click("CommandNext");
    empty.click("CommandBack");
    QCOMPARE(empty.shown(), MemberRecord{});
}

void TestMemberPanel::deleteMovesToRecordBefore()
{
    Panel panel({member("1"), member("2"), member("3")});
    // Two steps lead from room 1 to room 3, the last record, so the delete has a record before it
    // to move to.
    panel.click("CommandNext");
    panel.click("CommandNext");
    panel.click("CommandDeleAll");
    // It names whose record goes, and Enter keeps it.
    QCOMPARE(panel.program.messages.last().text,
             QStringLiteral("คุณต้องการลบข้อมูลดังกล่าวหรือไม่\nห้อง 3 %1 %2").arg(member("3").name, member("3").surname).trimmed());
    QCOMPARE(panel.program.messages.last().byDefault, OperatorMessage::Default::No);
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("2"));
    // From room 2 back to room 1, which has no record before it. Deleting it leaves room 2, which
    // moves up to first place and is shown.
    panel.click("CommandBack");
    panel.click("CommandDeleAll"); // the first: the new first becomes current
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("2"));
    QCOMPARE(panel.program.file.read(), QVector<MemberRecord>{member("2")});
}

void TestMemberPanel::deleteOnlyRecordEmptiesPanel()
{
    Panel panel({member("1")});
    panel.click("CommandDeleAll");
    // With the last member gone, the boxes are blank; they do not show the "--" that a saved empty
    // field gets.
    for (const char* name : kBoxes)
        QCOMPARE(panel.text(name), QString());
    QVERIFY(panel.program.file.read().isEmpty());
    QVERIFY(!panel.editing());
}

void TestMemberPanel::answeringNoChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("add") << "CommandAdd";
    QTest::newRow("edit") << "CommandAddUP";
    QTest::newRow("delete") << "CommandDeleAll";
}

void TestMemberPanel::answeringNoChangesNothing()
{
    QFETCH(QString, command);
    Panel panel({member("1"), member("2")});
    // Taken by the one question the command asks. After a no, the panel is not editing, the first
    // record is still shown and both members are still stored.
    panel.program.messages.answers.enqueue(false);
    panel.click(qPrintable(command));
    QCOMPARE(panel.program.messages.count(), 1);
    QVERIFY(!panel.editing());
    QCOMPARE(panel.shown(), member("1"));
    QCOMPARE(panel.program.file.read().size(), 2);
}

void TestMemberPanel::digitCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("messages");
    // A wrong key is refused by itself: the rest of the field and the keys after it stay.
    QTest::newRow("letter last in room") << "Text_Room" << "31a" << "31" << 1;
    QTest::newRow("colon in phone 1") << "Text_Phone_1" << "081:" << "081" << 1;
    QTest::newRow("Thai in phone 2") << "Text_Phone_2" << "08ก" << "08" << 1;
    QTest::newRow("letter then digits in phone 3") << "Text_Phone_3" << "x12" << "12" << 1;
    QTest::newRow("letter amid digits") << "Text_Phone_1" << "08x1234567" << "081234567" << 1;
    // A number too long is refused key by key, never cut without a word.
    QTest::newRow("twelve digits in phone 1") << "Text_Phone_1" << "081234567890" << "0812345678" << 2;
    QTest::newRow("placeholder") << "Text_Phone_1" << "--" << "--" << 0;
    QTest::newRow("blanks minus plus") << "Text_Phone_3" << "+66 81-2" << "+66 81-2" << 0;
    QTest::newRow("name takes anything") << "Text_Name" << "สมชาย A" << "สมชาย A" << 0;
    QTest::newRow("room cut at four") << "Text_Room" << "31088" << "3108" << 0;
}

void TestMemberPanel::digitCheck()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(int, messages);
    Panel panel({});
    panel.click("CommandAdd");
    panel.program.messages.clear();
    typeText(panel.box(qPrintable(box)), typed);
    QCOMPARE(panel.text(qPrintable(box)), left);
    QCOMPARE(panel.program.messages.count(), messages);
    if (messages) {
        QCOMPARE(panel.program.messages.last().text, QString(typed.size() > 10 ? "หมายเลขโทรศัพท์มีได้ไม่เกิน 10 หลัก"
                                                                              : "กรุณาใส่ข้อความตัวเลข"));
        QCOMPARE(panel.program.messages.last().title, QStringLiteral("Erorr : Kestravo "));
    }
}

void TestMemberPanel::storedValuesAreShownUnchanged()
{
    // Holds letters that the digit check refuses when they are typed. Showing a stored record must
    // neither set that check off nor alter the values.
    const MemberRecord odd = MemberFile::member("7", "A", "08x1234567", "", "police");
    Panel panel({member("1"), odd, member("3")});
    panel.click("CommandNext");
    QCOMPARE(panel.shown(), odd);
    // Leaves the record and comes back, to show that browsing past it does not write cleaned
    // values to the file either.
    panel.click("CommandNext");
    panel.click("CommandBack");
    QCOMPARE(panel.shown(), odd);
    QCOMPARE(panel.program.messages.count(), 0);
    QCOMPARE(panel.program.file.read().value(1), odd);
}

void TestMemberPanel::refusedWriteKeepsTypedValues()
{
    Panel panel({member("1")});
    // Refuses every insert into the table, so the save fails in the database after the panel has
    // accepted the values.
    panel.program.file.execute("CREATE TRIGGER locked BEFORE INSERT ON sms_1 "
                               "BEGIN SELECT RAISE(ABORT, 'database is read-only'); END");
    panel.click("CommandAdd");
    typeText(panel.box("Text_Room"), "42");
    typeText(panel.box("Text_Name"), "Malee");
    panel.program.messages.clear();
    panel.click("CommandAddData");
    QCOMPARE(panel.program.messages.count(), 1);
    QCOMPARE(panel.program.messages.last().kind, OperatorMessage::Kind::Error);
    // The reason given by the database has to reach the operator, so its own text is looked for in
    // the message.
    QVERIFY2(panel.program.messages.last().text.contains("database is read-only"), qPrintable(panel.program.messages.last().text));
    // A refused save must not lose the operator's work: editing goes on, and the boxes keep what
    // was typed for the second try below.
    QVERIFY(panel.editing());
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("42"));
    QCOMPARE(panel.text("Text_Name"), QStringLiteral("Malee"));
    QCOMPARE(panel.program.file.read().size(), 1);

    panel.program.file.execute("DROP TRIGGER locked");
    panel.click("CommandAddData"); // the same values, now stored
    QVERIFY(!panel.editing());
    QCOMPARE(panel.program.file.read().value(1).name, QStringLiteral("Malee"));
}

void TestMemberPanel::longStoredValuesStayWhole()
{
    // Written by other means, longer than the boxes let anyone type.
    const MemberRecord longer = MemberFile::member("12345", "N", "66812345678", "0812345678",
                                                   "0191234567", QString(150, 'a'));
    Panel panel({longer});
    // The room has five characters where the box takes four when typed, yet the record shown must
    // be complete.
    QCOMPARE(panel.shown(), longer);
    panel.click("CommandAddUP");
    auto* name = panel.box("Text_Name");
    name->clear();
    typeText(name, "Malee");
    panel.click("CommandAddData");
    // Only the name was edited, so the other fields must come back at full length, the 150
    // characters of the last one included; saving must not cut them to what the boxes allow.
    MemberRecord expected = longer;
    expected.name = "Malee";
    QCOMPARE(panel.program.file.read().value(0), expected);
    panel.click("CommandAddData"); // saving while browsing changes nothing
    QCOMPARE(panel.program.file.read().value(0), expected);
}

void TestMemberPanel::focusGoesWhereTheOperatorTypes()
{
    Panel panel({member("1")});
    panel.click("CommandAdd");
    QCOMPARE(panel.form->focusWidget(), panel.box("Text_Room"));
    panel.box("Text_Phone_2")->setFocus();
    typeText(panel.box("Text_Phone_2"), "08a");
    QCOMPARE(panel.text("Text_Phone_2"), QStringLiteral("08"));
    QCOMPARE(panel.form->focusWidget(), panel.box("Text_Phone_2")); // typing goes on there
    typeText(panel.box("Text_Room"), "7");
    panel.click("CommandAddData");
    panel.click("CommandAddUP");
    QCOMPARE(panel.form->focusWidget(), panel.box("Text_Room"));
}

void TestMemberPanel::disabledCommandsLookDisabled()
{
    Panel panel({member("1")});
    panel.click("CommandAdd");
    auto* next = Program::child<QAbstractButton>(panel.form, "CommandNext");
    QVERIFY(!next->isEnabled());
    const QPalette palette = next->palette();
    // The disabled text colour has to differ from the active one, otherwise a locked button looks
    // usable. The active colour is checked as well, so the difference comes from the disabled
    // state.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::ButtonText) !=
            palette.color(QPalette::Active, QPalette::ButtonText));
    QCOMPARE(palette.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
}

void TestMemberPanel::boxesSitInsideTheirFrames()
{
    Panel panel({member("1")});
    for (const char* name : kBoxes) {
        QLineEdit* box = panel.box(name);
        // The box must be a direct child of its frame: its geometry is then in the frame's own
        // coordinates and can be compared with the rectangles from the style. A wrong parent gives
        // null and ends the test at the next line.
        auto* frame = qobject_cast<QGroupBox*>(box->parentWidget());
        QVERIFY(frame);
        QStyleOptionGroupBox option;
        // Copies the frame's size, font and state into the option. The title has to be set
        // separately, since the style sizes the caption from it.
        option.initFrom(frame);
        option.text = frame->title();
        const QRect line = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxFrame, frame);
        // Both parts are switched on before the caption is asked for, so the style places it as it
        // does on a frame drawn with a title.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        QVERIFY2(box->geometry().top() > line.top(), name);
        // Below the whole caption, the vowels under its line ("นามสกุล") included.
        QVERIFY2(box->geometry().top() > caption.bottom(), name);
        QVERIFY2(caption.height() >= QFontMetrics(frame->font()).height(), name);
        // Inside the frame's bottom line, and tall enough for its own vowels.
        QVERIFY2(box->geometry().bottom() < frame->height() - 1, name);
        QVERIFY2(box->height() >= QFontMetrics(box->font()).height() + 2, name);
    }
}

void TestMemberPanel::gridRowBecomesCurrent()
{
    Panel panel({member("1"), member("2"), member("3")});
    QTableView* grid = panel.grid();
    // One column for each field of a member; the three numbers are columns 3 to 5, after room,
    // name and surname.
    QCOMPARE(grid->model()->columnCount(), 7);
    QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("หมายเลขโทรศัพท์สถานีตำรวจ"));
    // A header cut by its column's width is whole in its tool tip.
    QCOMPARE(grid->model()->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("หมายเลขโทรศัพท์ <1>"));
    QCOMPARE(grid->horizontalHeader()->textElideMode(), Qt::ElideRight);
    // Narrow, the three numbers' headers are still told apart.
    QStringList shortHeaders;
    for (int column : {3, 4, 5})
        shortHeaders.append(grid->model()->headerData(column, Qt::Horizontal, MemberTable::kShortHeaderRole).toString());
    QCOMPARE(shortHeaders, (QStringList{"โทร 1", "โทร 2", "ตำรวจ"}));
    // Grid and panel follow each other in both directions: choosing the third row shows room 3,
    // then Next in the panel wraps to the first record and moves the grid to row 0.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QCOMPARE(panel.text("Text_Room"), QStringLiteral("3"));
    panel.click("CommandNext");
    QCOMPARE(grid->currentIndex().row(), 0);
}

void TestMemberPanel::unfinishedRecordOnClose_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("dropped") << false;
}

void TestMemberPanel::unfinishedRecordOnClose()
{
    QFETCH(bool, save);
    Panel panel({member("1")});
    panel.click("CommandAdd");
    typeText(panel.box("Text_Room"), "9");
    // Closing with an unfinished record asks whether to save it, and this is the answer.
    panel.program.messages.answers.enqueue(save);
    panel.form->close();
    // The window may go away only after close() has returned, so this runs the event loop until
    // the program no longer has one. panel.form is not used from here on.
    QTRY_VERIFY(!panel.program.windows->loadedMainWindow());
    QCOMPARE(panel.program.file.read().size(), save ? 2 : 1);
}

void TestMemberPanel::numberThatCannotBeSentIsQuestioned_data()
{
    // keep is the answer to the question: true stores the number as typed, false goes back to
    // editing.
    QTest::addColumn<bool>("keep");
    QTest::newRow("kept") << true;
    QTest::newRow("mended") << false;
}

void TestMemberPanel::numberThatCannotBeSentIsQuestioned()
{
    QFETCH(bool, keep);
    Panel panel({member("1")});
    panel.click("CommandAdd");
    panel.program.messages.clear();
    typeText(panel.box("Text_Room"), "305");
    typeText(panel.box("Text_Phone_1"), "0811111111");
    // Five digits, too short to get an SMS, next to a complete first number. The question must
    // name this one and leave the good one out.
    typeText(panel.box("Text_Phone_2"), "08123");
    panel.program.messages.answers.enqueue(keep);
    panel.click("CommandAddData");
    QCOMPARE(panel.program.messages.count(), 1);
    const OperatorMessage::Request question = panel.program.messages.last();
    QCOMPARE(question.kind, OperatorMessage::Kind::Question);
    QVERIFY(question.text.contains("08123"));
    QVERIFY(!question.text.contains("0811111111"));
    QCOMPARE(question.byDefault, OperatorMessage::Default::No); // Enter does not store it
    if (keep) {
        QVERIFY(!panel.editing());
        QCOMPARE(panel.program.file.read().value(1).phone2, QStringLiteral("08123"));
        return;
    }
    QVERIFY(panel.editing());
    QCOMPARE(panel.program.file.read().size(), 1);
    // After a no, the cursor waits in the box with the bad number. This asks the application, not
    // the form, so the window must also be the active one.
    QCOMPARE(QApplication::focusWidget(), panel.box("Text_Phone_2"));
    panel.box("Text_Phone_2")->setText("0822222222");
    panel.click("CommandAddData");
    // The mended number is stored without a question, so the count is still the one from the first
    // try.
    QCOMPARE(panel.program.messages.count(), 1); // no second question
    QCOMPARE(panel.program.file.read().value(1).phone2, QStringLiteral("0822222222"));
}

void TestMemberPanel::searchJumpsToRoomOrName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("room");
    QTest::newRow("room as stored") << "312" << "0312";
    QTest::newRow("room with its zero") << "0312" << "0312";
    // Room 0312 also starts with 31 once its zero is left out, but 3108 comes earlier in the list
    // and is found first.
    QTest::newRow("start of a room") << "31" << "3108";
    QTest::newRow("name, any case") << "somsak" << "12";
    QTest::newRow("surname") << "Jai" << "3108";
    // Without a match the current record stays, here the first one, room 1.
    QTest::newRow("nothing matches") << "xyz" << "1";
}

void TestMemberPanel::searchJumpsToRoomOrName()
{
    QFETCH(QString, typed);
    QFETCH(QString, room);
    // Builds a member with a chosen surname, which is set on the record after the helper has made
    // it.
    const auto person = [](const QString& room, const QString& name, const QString& surname) {
        MemberRecord r = MemberFile::member(room, name);
        r.surname = surname;
        return r;
    };
    const QVector<MemberRecord> members{person("1", "Anan", "Boonma"), person("3108", "Somchai", "Jaidee"),
                                        person("12", "Somsak", "Dee"), person("0312", "Wichai", "Suk")};
    Panel panel(members);
    // No button is pressed afterwards: typing alone makes the jump. The grid must move with the
    // boxes, as the check of its current row shows.
    typeText(panel.box("Text_search"), typed);
    QCOMPARE(panel.text("Text_Room"), room);
    QCOMPARE(panel.grid()->model()->index(panel.grid()->currentIndex().row(), 0).data().toString(), room);
    // Not while a record is being edited.
    panel.click("CommandAddUP");
    // A jump during editing would leave the unfinished record, so the search box is locked like
    // the grid.
    QVERIFY(!panel.box("Text_search")->isEnabled());
}

// Supplies the main function with the QApplication that the windows need. The .moc include that
// follows brings in the meta-object code of the class defined in this .cpp file.
QTEST_MAIN(TestMemberPanel)
#include "test_member_panel.moc"

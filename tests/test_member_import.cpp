// Members brought over from Jet 4 member files (.mdb) through the main window,
// read by libmdb from the test files in tests/data.
#include "monitor/main_window.h"
#include "members/mdb_member_file.h"
#include "members/member_import.h"
#include "support/program.h"

#include <QFile>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// KESTRAVO_TEST_DATA must be a string literal at compile time, because it is joined to "/%1"
// inside QStringLiteral; name then takes the place of %1.
QString dataFile(const char* name) { return QStringLiteral(KESTRAVO_TEST_DATA "/%1").arg(name); }

// Expected content of members-jet4.mdb, in file order. The order matters: the third row, room
// 0312, is the one that clashes in roomTakenIsListedNotImported, and room 2001 comes last so that
// refusedWriteStoresNone fails after four rows. The fourth row has no room number, yet it counts
// as a member.
const QVector<MemberRecord> kFixtureRows = {
    {"3108", "สมชาย", "ใจดี", "0812345678", "0898765432", "0211111111", "Emergency"},
    {"1205", "สมหญิง", "รักชาติ", "0811112222", "--", "0223456789",
     "มีผู้บุกรุกห้อง 1205 กรุณาตรวจสอบด่วน"},
    {"0312", "Somsak", "--", "0861111111", "0862222222", "0213333333",
     "Intruder, room 312: \"call\" the guard"},
    {"", "NoRoom", "--", "0800000000", "--", "--", "Emergency"},
    {"2001", "ผู้เช่า ชั้น 20", "--", "--", "--", "--", "Emergency"},
};

} // namespace

class TestMemberImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheFileInOrder();
    void importsEveryRowOnce();
    void roomTakenIsListedNotImported();
    void answeringNoImportsNothing();
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name without the
    // ending once for each row it made.
    void badFilesImportNothing_data();
    void badFilesImportNothing();
    void refusedWriteStoresNone();
    void damagedFileImportsNothing_data();
    void damagedFileImportsNothing();
    void rowsWorthALookAreListed();
};

void TestMemberImport::readsTheFileInOrder()
{
    const MdbMemberFile::Contents contents = MdbMemberFile::read(dataFile("members-jet4.mdb"));
    QCOMPARE(int(contents.problem), int(MdbMemberFile::Problem::None));
    QCOMPARE(contents.rows, kFixtureRows);
}

void TestMemberImport::importsEveryRowOnce()
{
    Program program;
    MainWindow* main = program.startMainWindow();
    QVERIFY(main->importMembers(dataFile("members-jet4.mdb")));
    QCOMPARE(program.messages.shown.first().kind, OperatorMessage::Kind::Question);
    // The preview marks what each row will become.
    QVERIFY(program.messages.shown.first().text.contains(QStringLiteral("[นำเข้า] 3108 สมชาย ใจดี")));
    // All five rows count, the one without a room number included; the next check shows that the
    // report still mentions that gap.
    QVERIFY(program.messages.last().text.contains(QStringLiteral("นำเข้าข้อมูลสมาชิก 5 รายการ")));
    QVERIFY(program.messages.last().text.contains(QStringLiteral("ไม่มีหมายเลขห้อง")));
    QCOMPARE(program.file.read(), kFixtureRows);
    QCOMPARE(Program::child<QTableView>(main, "DataGrid1")->model()->rowCount(), 5);

    program.messages.clear();
    // The same file again: all five rows are already stored, so the call returns false and the
    // file keeps five rows, not ten. The row without a room must be recognised too.
    QVERIFY(!main->importMembers(dataFile("members-jet4.mdb")));
    QVERIFY(program.messages.last().text.startsWith(QStringLiteral("ไม่มีข้อมูลสมาชิกใหม่ให้นำเข้า")));
    QCOMPARE(program.file.read(), kFixtureRows);
}

void TestMemberImport::roomTakenIsListedNotImported()
{
    // Stored as 312 while the file says 0312: the two count as the same room, so a leading zero
    // does not make a second one.
    const MemberRecord ours{"312", "Other", "Person", "0899999999", "--", "--", "Emergency"};
    Program program({ours});
    MainWindow* main = program.startMainWindow();
    QVERIFY(main->importMembers(dataFile("members-jet4.mdb")));
    QVERIFY(program.messages.shown.first().text.contains(QStringLiteral("[ไม่นำเข้า] 0312 Somsak")));
    // Rows are counted from one for the operator, so row 3 is kFixtureRows[2].
    QVERIFY(program.messages.last().text.contains(
        QStringLiteral("แถว 3 ห้อง 0312 Somsak: ไม่นำเข้า: หมายเลขห้องนี้มีข้อมูลอื่นอยู่แล้ว")));
    const QVector<MemberRecord> stored = program.file.read();
    // The member already there plus four of the five rows from the file.
    QCOMPARE(stored.size(), 5);
    QCOMPARE(stored.first(), ours);
    QVERIFY(!stored.contains(kFixtureRows[2]));
}

void TestMemberImport::answeringNoImportsNothing()
{
    Program program;
    MainWindow* main = program.startMainWindow();
    // Queued before the import, which takes it as the answer to its question. The single message
    // counted below is that question: after a no there is no report.
    program.messages.answers.enqueue(false);
    QVERIFY(!main->importMembers(dataFile("members-jet4.mdb")));
    QCOMPARE(program.messages.count(), 1);
    QVERIFY(program.file.read().isEmpty());
}

void TestMemberImport::badFilesImportNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // A text file that exists and opens, so it is refused for its content. The last row below
    // covers a path that does not open at all.
    QTest::newRow("not an Access file") << QStringLiteral(KESTRAVO_TEST_DATA "/../CMakeLists.txt")
                                        << QStringLiteral("ไฟล์นี้ไม่ใช่ฐานข้อมูล Access (.mdb)");
    QTest::newRow("no table sms_1") << dataFile("no-sms1-jet4.mdb")
                                    << QStringLiteral("ไม่พบตาราง sms_1 ในไฟล์นี้");
    QTest::newRow("empty table") << dataFile("empty-sms1-jet4.mdb")
                                 << QStringLiteral("ตาราง sms_1 ไม่มีข้อมูลสมาชิก");
    QTest::newRow("cannot be read") << dataFile("no-such-file.mdb")
                                    << QStringLiteral("ไม่สามารถอ่านไฟล์ได้");
}

void TestMemberImport::badFilesImportNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    // One member is stored beforehand, so the size check at the end notices a failed import that
    // removes members as well as one that adds some.
    Program program({MemberFile::member("1")});
    MainWindow* main = program.startMainWindow();
    QVERIFY(!main->importMembers(path));
    // The error is the only message: the file is refused before the operator is asked anything.
    QCOMPARE(program.messages.count(), 1);
    QCOMPARE(program.messages.last().kind, OperatorMessage::Kind::Error);
    QVERIFY2(program.messages.last().text.startsWith(message), qPrintable(program.messages.last().text));
    QCOMPARE(program.file.read().size(), 1);
}

void TestMemberImport::refusedWriteStoresNone()
{
    Program program;
    // In SQLite, RAISE(ABORT) undoes the failing statement but leaves the transaction open with
    // its earlier inserts, so the import itself has to roll those back. The column name is quoted
    // because it contains a space.
    program.file.execute("CREATE TRIGGER refuse BEFORE INSERT ON sms_1 WHEN NEW.\"id room\" = '2001' "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    MainWindow* main = program.startMainWindow();
    QVERIFY(!main->importMembers(dataFile("members-jet4.mdb")));
    QCOMPARE(program.messages.last().kind, OperatorMessage::Kind::Error);
    QVERIFY(program.messages.last().text.contains("disk full"));
    QVERIFY(program.file.read().isEmpty()); // one transaction: the first four went too
}

void TestMemberImport::damagedFileImportsNothing_data()
{
    QTest::addColumn<int>("bytes");     // kept of the file
    QTest::addColumn<int>("garbledAt"); // bytes garbled from here on, -1 for none
    // The whole file is 114688 bytes, 28 pages of 4096 numbered from 0. This cut keeps 26 * 4096 +
    // 512 bytes, so page 26, which holds the rows of sms_1, ends after 512 bytes.
    QTest::newRow("cut inside the last page") << 107008 << -1;
    QTest::newRow("cut near the end") << 110080 << -1;
    QTest::newRow("one byte short") << 114687 << -1;
    QTest::newRow("cut in the middle") << 50000 << -1;
    // Whole pages: what the file still counts on is gone.
    QTest::newRow("last page gone") << 27 * 4096 << -1;
    // Keeps pages 0 to 24, so page 26 with the rows is missing. The row before keeps pages 0 to
    // 26: the members' rows are all there, and the file must be refused even so.
    QTest::newRow("table's rows gone") << 25 * 4096 << -1;
    QTest::newRow("table's definition gone") << 20 * 4096 << -1;
    QTest::newRow("catalogue gone") << 10 * 4096 << -1;
    // The rows of sms_1's data page (page 26), garbled in place.
    QTest::newRow("rows garbled") << 114688 << 26 * 4096 + 4096 - 600;
}

void TestMemberImport::damagedFileImportsNothing()
{
    QFETCH(int, bytes);
    QFETCH(int, garbledAt);
    QFile whole(dataFile("members-jet4.mdb"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QByteArray damaged = whole.read(bytes);
    // With garbledAt at -1 the loop ends before its first pass. Otherwise 300 bytes change, from
    // 109992 to 110291 in the garbled row, which stays inside page 26. Modulo 256, b * 7 + 13
    // never equals b, so every byte touched really differs; 0 becomes 13, for instance. The length
    // stays the same, so a size check alone cannot notice it.
    for (int i = garbledAt; i >= 0 && i < garbledAt + 300; ++i)
        damaged[i] = char(quint8(damaged[i]) * 7 + 13);
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.mdb");
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(damaged);
    // Closed before the import opens the path, so that buffered bytes are on disk and the damage
    // is just what the row asked for.
    cut.close();
    Program program({MemberFile::member("1")});
    MainWindow* main = program.startMainWindow();
    QVERIFY(!main->importMembers(path));
    QCOMPARE(program.messages.count(), 1);
    // Kept whole for the failure output; the check for English below removes the table's name from
    // a copy, since remove() changes the string it is called on.
    const QString said = program.messages.last().text;
    QVERIFY2(said.startsWith(QStringLiteral("ไฟล์นี้เสียหาย")), qPrintable(said));
    // Why, in Thai: no word of English in it but the table's name.
    QVERIFY2(!QString(said)
                  .remove(QStringLiteral("sms_1"))
                  .contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))),
             qPrintable(said));
    QCOMPARE(program.file.read().size(), 1);
}

void TestMemberImport::rowsWorthALookAreListed()
{
    // A row with every field empty is no member; a number that cannot get
    // an SMS is imported, and listed so that someone mends it.
    const MemberRecord empty{"", "", "", "", "", "", ""};
    const MemberRecord shortNumber{"7", "Anan", "--", "08123", "--", "0211111111", "Emergency"};
    // Called directly, with no window or file. The two results overlap: shortNumber is both in
    // toImport and in listed, while the empty row is listed and counted as skipped, which gives
    // one skipped but two listed.
    const MemberImport::Plan plan = MemberImport::plan({}, {empty, shortNumber});
    QCOMPARE(plan.toImport, (QVector<MemberRecord>{shortNumber}));
    QCOMPARE(plan.skipped, 1);
    QCOMPARE(plan.listed.size(), 2);
    QCOMPARE(plan.listed[0].note, MemberImport::Note::EmptyRow);
    QCOMPARE(plan.listed[1].note, MemberImport::Note::UnsendableNumber);
}

// Supplies the main function that runs the slots. The .moc include after it is needed because a
// Q_OBJECT class is defined in a .cpp file; without it the class has no meta-object code to link
// with.
QTEST_MAIN(TestMemberImport)
#include "test_member_import.moc"

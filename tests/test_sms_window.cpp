// From an alarm report to SMS alerts: the room search, the SMS window and its
// dialogue with a simulated GSM modem, all over real pseudo-terminals.
#include "monitor/form1.h"
#include "registry/member_panel.h"
#include "sms/modem/form3.h"
#include "support/program.h"
#include "support/typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>

namespace {

const QString kFinished = QStringLiteral("การส่งข้อความ SMS เสร็จสิ้น");
const QString kSent = QStringLiteral("สามารถส่งข้อความ SMS ไปยังหมายเลข ");
const QString kNotSent = QStringLiteral("ไม่สามารถส่งข้อความ SMS ไปยังหมายเลข ");
const QColor kGreenBox(128, 255, 128);
const QColor kOrangeBox(255, 192, 128);

MemberRecord named(const QString& room, const QString& phone1 = "0811111111",
                   const QString& phone2 = "0822222222", const QString& phone3 = "0191919191",
                   const QString& message = "Emergency")
{
    return MemberFile::member(room, "Somchai", phone1, phone2, phone3, message);
}

QColor background(QWidget* w) { return w->palette().color(QPalette::Base); }

} // namespace

class TestSmsWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeNumbersSent();
    void rejectedNumbersAreNotSent();
    void noSmsWindow_data();
    void noSmsWindow();
    void recordWithoutRoomIsPassedOver();
    void modemFailures_data();
    void modemFailures();
    void slowNetworkIsAwaited();
    void missingModemLineIsReported();
    void closingMidRunSendsNothingMore();
    void showingAgainStartsNothing();
    void longThaiMessageGoesInParts();
    void alarmWhileEditingKeepsUnfinishedRecord();

private:
    static Form3* alarmFor(Program& program, int room)
    {
        program.windows->showMainWindow();
        program.alarm.sendReport(room);
        // The caller checks for the window; a null one fails its test.
        (void)QTest::qWaitFor([&] { return program.windows->loadedForm3() != nullptr; }, 5000);
        return program.windows->loadedForm3();
    }
    static QLineEdit* report(Form3* form, int i)
    {
        return Program::child<QLineEdit>(form, qPrintable(QStringLiteral("Text_Phone_%1").arg(i)));
    }
    static QLabel* status(Form3* form) { return Program::child<QLabel>(form, "Label_sus"); }
};

void TestSmsWindow::threeNumbersSent()
{
    Program program({named("12"), named("3108", "0123456789")});
    Form3* form = alarmFor(program, 3108);
    QVERIFY(form);
    QCOMPARE(status(form)->text(), QStringLiteral("กำลังทำการส่งข้อความ SMS"));
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 15000);
    QCOMPARE(status(form)->palette().color(QPalette::WindowText), QColor(0, 192, 0));

    const auto& sms = program.modem.messages();
    QCOMPARE(sms.size(), 3);
    QCOMPARE(sms[0].pdu, QStringLiteral("0011000a8110325476980000aa09C576597E2EBBC779"));
    QCOMPARE(sms[0].announcedLength, 21);
    QCOMPARE(sms[1].decoded.number, QStringLiteral("0822222222"));
    QCOMPARE(sms[2].decoded.number, QStringLiteral("0191919191"));
    QCOMPARE(sms[2].decoded.text, QStringLiteral("Emergency"));
    QCOMPARE(program.modem.commands().mid(0, 2),
             (QStringList{"At+cmgf=0", "AT+CMGS=21"}));
    QCOMPARE(program.modem.commands().size(), 6);

    const QString numbers[] = {"0123456789", "0822222222", "0191919191"};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(report(form, i)->text(), kSent + numbers[i - 1]);
        QCOMPARE(background(report(form, i)), kGreenBox);
    }
    QCOMPARE(program.file.read().value(1), named("3108", "0123456789")); // reports never stored
}

void TestSmsWindow::rejectedNumbersAreNotSent()
{
    Program program({named("7", "--", "081234567")});
    Form3* form = alarmFor(program, 7);
    QVERIFY(form);
    QCOMPARE(report(form, 1)->text(), QStringLiteral("ไม่มีหมายเลขโทรศัพท์ที่ต้องการส่ง"));
    QCOMPARE(report(form, 2)->text(),
             QStringLiteral("ข้อมูลผิดพลาด : เนื่องจากหมายเลขโทรศัพท์ไม่ครบ 10 หลัก"));
    QCOMPARE(background(report(form, 1)), kOrangeBox);
    QCOMPARE(background(report(form, 2)), kOrangeBox);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 10000);
    QCOMPARE(program.modem.messages().size(), 1);
    QCOMPARE(report(form, 3)->text(), kSent + "0191919191");
}

void TestSmsWindow::noSmsWindow_data()
{
    QTest::addColumn<QVector<MemberRecord>>("records");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("shownRoom"); // empty: ran past the last record
    QTest::newRow("unknown room")
        << QVector<MemberRecord>{named("1"), named("2")} << 3 << "";
    QTest::newRow("empty table") << QVector<MemberRecord>{} << 3 << "";
    QTest::newRow("no name") << QVector<MemberRecord>{MemberFile::member("3", "")} << 3 << "3";
    QTest::newRow("0312 is not 312") << QVector<MemberRecord>{named("0312")} << 312 << "";
}

void TestSmsWindow::noSmsWindow()
{
    QFETCH(QVector<MemberRecord>, records);
    QFETCH(int, room);
    QFETCH(QString, shownRoom);
    Program program(records);
    Form1* main = program.startMainWindow();
    program.alarm.sendReport(room);
    QTRY_VERIFY(main->isMaximized());
    QCOMPARE(Program::child<QLabel>(main, "Label2")->text(), QString::number(room));
    QVERIFY(Program::child<QAbstractButton>(main, "Command_Stop")->isVisible());
    QTest::qWait(300);
    QVERIFY(!program.windows->loadedForm3());
    QCOMPARE(main->shownMember().room, shownRoom);
}

void TestSmsWindow::recordWithoutRoomIsPassedOver()
{
    const MemberRecord noRoom = MemberFile::member("", "Wrong Person", "0999999999");
    Program program({named("1"), noRoom, named("3108", "0811112222")});
    Form3* form = alarmFor(program, 3108);
    QVERIFY(form);
    QCOMPARE(program.windows->loadedForm1()->shownMember().room, QStringLiteral("3108"));
    QTRY_VERIFY(!program.modem.messages().isEmpty());
    QCOMPARE(program.modem.messages().first().decoded.number, QStringLiteral("0811112222"));
}

void TestSmsWindow::modemFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("pdusWritten");
    QTest::addColumn<bool>("sendCommandWritten");
    QTest::newRow("+CMS ERROR: 500") << 0 << 3 << true;
    QTest::newRow("ERROR") << 1 << 3 << true;
    QTest::newRow("no answer") << 2 << 3 << true;
    QTest::newRow("no prompt") << 3 << 0 << true;
    QTest::newRow("PDU mode refused") << 4 << 0 << false;
}

void TestSmsWindow::modemFailures()
{
    QFETCH(int, failure);
    QFETCH(int, pdusWritten);
    QFETCH(bool, sendCommandWritten);
    Program program({named("5")});
    program.sender().setAnswerLimits({400, 400, 800});
    program.sender().setRetryDelay(100);
    FakeModem::Behaviour& b = program.modem.behaviour;
    switch (failure) {
    case 0: b.submitAnswer = FakeModem::SubmitAnswer::CmsError; break;
    case 1: b.submitAnswer = FakeModem::SubmitAnswer::Error; break;
    case 2: b.submitAnswer = FakeModem::SubmitAnswer::None; break;
    case 3: b.prompt = false; break;
    case 4: b.acceptPduMode = false; break;
    }
    Form3* form = alarmFor(program, 5);
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 15000);
    const QString numbers[] = {"0811111111", "0822222222", "0191919191"};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(report(form, i)->text(), kNotSent + numbers[i - 1]);
        QCOMPARE(background(report(form, i)), kOrangeBox);
    }
    QCOMPARE(program.modem.messages().size(), pdusWritten);
    bool anySendCommand = false;
    for (const QString& c : program.modem.commands())
        anySendCommand |= c.startsWith("AT+CMGS=");
    QCOMPARE(anySendCommand, sendCommandWritten);
    if (failure == 3)
        QTRY_COMPARE(program.modem.received().count('\x1B'), 3); // text entry left each time
    if (failure == 0)
        QCOMPARE(report(form, 1)->toolTip(), QStringLiteral("+CMS ERROR: 500"));
}

void TestSmsWindow::slowNetworkIsAwaited()
{
    Program program({named("9")});
    program.modem.behaviour.submitDelayMs = 3000;
    Form3* form = alarmFor(program, 9);
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 20000);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(report(form, i)->text().startsWith(kSent));
    QCOMPARE(program.modem.messages().size(), 3);
    QCOMPARE(program.modem.bytesWhileBusy(), 0);
}

void TestSmsWindow::missingModemLineIsReported()
{
    Program program({named("9")}, {}, "/dev/no-such-modem");
    Form3* form = alarmFor(program, 9);
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 10000);
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(report(form, i)->text().startsWith(kNotSent));
        QVERIFY(report(form, i)->toolTip().contains("/dev/no-such-modem"));
    }
    QCOMPARE(program.messages.count(), 0);
}

void TestSmsWindow::closingMidRunSendsNothingMore()
{
    Program program({named("9")});
    program.modem.behaviour.submitDelayMs = 800;
    Form3* form = alarmFor(program, 9);
    QVERIFY(form);
    QTRY_COMPARE(program.modem.messages().size(), 1);
    QTest::mouseClick(Program::child<QAbstractButton>(form, "Command2"), Qt::LeftButton);
    QTRY_VERIFY(!program.windows->loadedForm3());
    const QByteArray before = program.modem.received();
    QTest::qWait(2000);
    QCOMPARE(program.modem.received(), before);
    QCOMPARE(program.modem.messages().size(), 1);
}

void TestSmsWindow::showingAgainStartsNothing()
{
    Program program({named("9")});
    Form3* form = alarmFor(program, 9);
    QVERIFY(form);
    program.windows->showSmsWindow();
    QCOMPARE(program.windows->loadedForm3(), form);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 15000);
    QTest::qWait(700);
    QCOMPARE(program.modem.messages().size(), 3);
}

void TestSmsWindow::longThaiMessageGoesInParts()
{
    const QString thai = QStringLiteral("มีผู้บุกรุกห้องพัก กรุณาตรวจสอบ").repeated(4).left(120);
    Program program({named("9", "0811111111", "--", "--", thai)});
    Form3* form = alarmFor(program, 9);
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(status(form)->text(), kFinished, 15000);
    QCOMPARE(report(form, 1)->text(), kSent + "0811111111");
    const auto& sms = program.modem.messages();
    QCOMPARE(sms.size(), 2);
    QCOMPARE(sms[0].decoded.partNumber, 1);
    QCOMPARE(sms[1].decoded.partNumber, 2);
    QCOMPARE(sms[0].decoded.text + sms[1].decoded.text, thai);
}

void TestSmsWindow::alarmWhileEditingKeepsUnfinishedRecord()
{
    Program program({named("1"), MemberFile::member("3108", "")});
    Form1* main = program.startMainWindow();
    QTest::mouseClick(Program::child<QAbstractButton>(main, "CommandAdd"), Qt::LeftButton);
    typeText(Program::child<QLineEdit>(main, "Text_Room"), "44");
    typeText(Program::child<QLineEdit>(main, "Text_Name"), "Draft");

    program.alarm.sendReport(3108);
    QTRY_VERIFY(main->isMaximized());
    QCOMPARE(main->shownMember().room, QStringLiteral("3108")); // the alarm's record
    QVERIFY(!main->memberPanel()->isEditing());

    QTest::mouseClick(Program::child<QAbstractButton>(main, "Command_Stop"), Qt::LeftButton);
    QVERIFY(main->memberPanel()->isEditing());
    QCOMPARE(main->shownMember().room, QStringLiteral("44"));
    QCOMPARE(main->shownMember().name, QStringLiteral("Draft"));
    QTest::mouseClick(Program::child<QAbstractButton>(main, "CommandAddData"), Qt::LeftButton);
    QCOMPARE(program.file.read().size(), 3);
    QCOMPARE(program.file.read().value(1).room, QStringLiteral("3108")); // untouched
    QCOMPARE(program.file.read().value(2).name, QStringLiteral("Draft"));
}

QTEST_MAIN(TestSmsWindow)
#include "test_sms_window.moc"

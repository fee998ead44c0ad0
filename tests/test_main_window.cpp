// The main window's alarm line through a real pseudo-terminal: polling,
// decoding, the intrusion display and the ways out of the window.
#include "monitor/form1.h"
#include "app/form4.h"
#include "support/program.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QAbstractButton>
#include <QTimer>

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reports_data();
    void reports();
    void pollingStopsUntilStopButton();
    void intrusionDisplayBlinks();
    void leavingShowsStartScreen_data();
    void leavingShowsStartScreen();
    void tableOfAnotherToolIsShown();
    void missingAlarmLineIsShown();

private:
    static QString text(QObject* window, const char* name)
    {
        return Program::child<QLineEdit>(window, name)->text();
    }
};

void TestMainWindow::reports_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QString>("room");
    QTest::newRow("report") << QStringList{"0C2400FD"} << "3108";
    QTest::newRow("noise before") << QStringList{"\r\n##noise##0C2400FD"} << "3108";
    QTest::newRow("lower-case fd") << QStringList{"0C2400fd"} << "";
    QTest::newRow("line end after") << QStringList{"0C2400FD\r\n"} << "";
    QTest::newRow("split over two polls") << QStringList{"0C24", "00FD"} << "3108";
}

void TestMainWindow::reports()
{
    QFETCH(QStringList, reads);
    QFETCH(QString, room);
    Program program;
    Form1* form = program.startMainWindow();
    auto* polling = Program::child<QTimer>(form, "Timer_chk_get_data");
    QVERIFY(polling->isActive());
    QCOMPARE(polling->interval(), 1000);

    for (const QString& read : reads) {
        program.alarm.send(read.toLatin1());
        QTRY_COMPARE(text(form, "Text_get_data"), read); // taken by one poll
    }
    if (room.isEmpty()) {
        QCOMPARE(text(form, "Text_ID_SR"), QString());
        QVERIFY(polling->isActive());
    } else {
        QCOMPARE(text(form, "Text_ID_SR"), room);
        QCOMPARE(text(form, "Text_get_data_3"), room);
        QVERIFY(!polling->isActive());
        QCOMPARE(Program::child<QLabel>(form, "Label2")->text(), room);
    }
}

void TestMainWindow::pollingStopsUntilStopButton()
{
    Program program;
    Form1* form = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("3108"));
    auto* stop = Program::child<QAbstractButton>(form, "Command_Stop");
    QVERIFY(stop->isVisible());
    QVERIFY(form->isMaximized());

    program.alarm.sendReport(5); // waits in the line while the alarm is shown
    QTest::qWait(2200);
    QCOMPARE(text(form, "Text_ID_SR"), QStringLiteral("3108"));

    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!stop->isVisible());
    QCOMPARE(text(form, "Text_ID_SR"), QString());
    QVERIFY(Program::child<QLabel>(form, "Label3")->isVisible());
    QVERIFY(!Program::child<QLabel>(form, "Label1")->isVisible());
    QVERIFY(!Program::child<QLabel>(form, "Image_error")->isVisible());
    // Loaded unseen by the stop button.
    QVERIFY(program.windows->loadedForm4() && !program.windows->loadedForm4()->isVisible());

    QElapsedTimer sinceStop;
    sinceStop.start();
    QTRY_COMPARE_WITH_TIMEOUT(text(form, "Text_ID_SR"), QStringLiteral("5"), 3000);
    QVERIFY(sinceStop.elapsed() >= 900);
}

void TestMainWindow::intrusionDisplayBlinks()
{
    Program program;
    Form1* form = program.startMainWindow();
    program.alarm.sendReport(77);
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("77"));
    auto* alarmIcon = Program::child<QLabel>(form, "Image_error");
    auto* label1 = Program::child<QLabel>(form, "Label1");
    auto* okIcon = Program::child<QLabel>(form, "Image_OK");
    QTRY_VERIFY(alarmIcon->isVisible());
    QVERIFY(label1->isVisible() && !okIcon->isVisible());
    QElapsedTimer phase;
    phase.start();
    QTRY_VERIFY(!alarmIcon->isVisible());
    QVERIFY(phase.elapsed() >= 350);
    QVERIFY(!label1->isVisible() && !okIcon->isVisible());
    QTRY_VERIFY(alarmIcon->isVisible());
}

void TestMainWindow::leavingShowsStartScreen_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("menu Exit") << true;
    QTest::newRow("close box") << false;
}

void TestMainWindow::leavingShowsStartScreen()
{
    QFETCH(bool, byMenu);
    Program program;
    Form1* form = program.startMainWindow();
    if (byMenu)
        Program::child<QAction>(form, "Exit")->trigger();
    else
        form->close();
    QTRY_VERIFY(!program.windows->loadedForm1());
    QVERIFY(program.windows->loadedForm4());
    QVERIFY(program.windows->loadedForm4()->isVisible());
    QCOMPARE(program.messages.count(), 0);
}

void TestMainWindow::tableOfAnotherToolIsShown()
{
    Program program({MemberFile::member("3108", "สมชาย"), MemberFile::member("12")});
    Form1* form = program.startMainWindow();
    QCOMPARE(text(form, "Text_Room"), QStringLiteral("3108"));
    QCOMPARE(text(form, "Text_Name"), QStringLiteral("สมชาย"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Kestravo "));
}

void TestMainWindow::missingAlarmLineIsShown()
{
    Program program({}, "/dev/no-such-alarm-line");
    Form1* form = program.startMainWindow();
    QVERIFY(form->statusBar()->currentMessage().contains("/dev/no-such-alarm-line"));
    QVERIFY(Program::child<QTimer>(form, "Timer_chk_get_data")->isActive()); // keeps trying
    QCOMPARE(program.messages.count(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"

// The main window's alarm line through a real pseudo-terminal: polling,
// decoding, the intrusion display and the ways out of the window.
#include "monitor/duty_settings_window.h"
#include "monitor/main_window.h"
#include "app/start_screen.h"
#include "monitor/history_window.h"
#include "support/file_lock.h"
#include "support/program.h"
#include "support/sql_rows.h"

#include <QThread>
#include "settings/duty_settings.h"
#include "ui/alarm_sound.h"
#include "alarm/alert_desk.h"

#include <QFile>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QSettings>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <QAction>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

namespace {

// The resident memory of this process.
double residentMegabytes()
{
    // The kernel gives the figures in this file in pages, on one line separated by spaces. Returns
    // 0 when it can't be opened.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // Field 1 is the resident page count, taken here as 4096-byte pages: 25600 pages come out as
    // 100.0 megabytes. value(1) gives an empty array for a short line, which converts to 0.
    return fields.value(1).toLongLong() * 4096.0 / (1024 * 1024);
}

QStringList rooms(const QList<Alarm>& alarms)
{
    QStringList list;
    for (const Alarm& alarm : alarms)
        list.append(alarm.alert.reportedRoom);
    return list;
}

} // namespace

// Reports go in at the fake alarm device, are read by the station's watch, end up on its desk and
// from there reach the window. That takes polls and events, so results are awaited with the QTRY
// macros, while effects that must come at once are checked with plain QVERIFY or QCOMPARE. Each
// test builds its own station, so no test relies on another having run first.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test fills the rows from the slot ending in _data, then runs the test of the same name
    // once for each row.
    void reports_data();
    void reports();
    void pollingGoesOnDuringIntrusion();
    void everyWaitingRoomOrItsCountIsReadable_data();
    void everyWaitingRoomOrItsCountIsReadable();
    void stopAcknowledgesOnlyWhatWasShown();
    void intrusionDisplayBlinks();
    void alarmWhileStartScreenIsShown();
    void leavingShowsStartScreen_data();
    void leavingShowsStartScreen();
    void historyWindowClosesWithoutAWindowManager();
    void tableOfAnotherToolIsShown();
    void opensInTheSamePlaceEachTime();
    void missingAlarmLineIsShown();
    void lockedDatabaseIsWaitedFor();
    void noiseFloodKeepsMemoryFlat();
    void soundFollowsTheAlarms();
    void autostartToggleWritesAndRemovesItsEntry();
    void dutySettingsAreSavedForEveryStation();
    void fitsASmallScreenAndGrowsTheGrid();

private:
    // Widgets are looked up by name at run time, so one renamed in the window turns up as a
    // failing test and not as a compile error.
    static QString text(QObject* window, const char* name)
    {
        return Program::child<QLineEdit>(window, name)->text();
    }
    // The timer is found under the station's watch and not under the window, so it can be checked
    // whichever window is loaded.
    static QTimer* polling(Program& program)
    {
        return Program::child<QTimer>(&program.station->watch, "Timer_chk_get_data");
    }
};

void TestMainWindow::reports_data()
{
    // Each string is sent separately and must be taken by a poll before the next one goes out.
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("rooms"); // alarms raised, in order
    // The first four hex digits are the room: 0C24 is 12 * 256 + 36 = 3108, and 0C25 in a later
    // row is 3109.
    QTest::newRow("report") << QStringList{"0C2400FD"} << QStringList{"3108"};
    QTest::newRow("noise before") << QStringList{"\r\n##noise##0C2400FD"} << QStringList{"3108"};
    QTest::newRow("two reports in one read") << QStringList{"0C2400FD0C2500FD"}
                                             << QStringList{"3108", "3109"};
    // No alarm may come of this, yet reports() still expects the text in the read field, so the
    // bytes are read and only the decoding turns them down.
    QTest::newRow("lower-case fd") << QStringList{"0C2400fd"} << QStringList{};
    // The first piece has the room but no end, so it must be kept until the next poll brings the
    // rest.
    QTest::newRow("split over two polls") << QStringList{"0C24", "00FD"} << QStringList{"3108"};
}

void TestMainWindow::reports()
{
    QFETCH(QStringList, reads);
    QFETCH(QStringList, rooms);
    Program program;
    MainWindow* form = program.startMainWindow();
    QVERIFY(polling(program)->isActive());
    // In milliseconds. The QTRY macros wait 5 seconds by default, which leaves room for several
    // polls.
    QCOMPARE(polling(program)->interval(), 1000);

    // Waiting for each read to show keeps the pieces apart. Sent back to back, both could be taken
    // by a single poll, and the split report would be tested as a whole one.
    for (const QString& read : reads) {
        program.alarm.send(read.toLatin1());
        QTRY_COMPARE(text(form, "Text_get_data"), read); // taken by one poll
    }
    program.showWhatTheAlarmThreadSaid(); // the alarms of that poll too
    // The leading :: is needed because the fetched column of the same name hides the function
    // here.
    QCOMPARE(::rooms(program.station->desk.unacknowledged()), rooms);
    QVERIFY(polling(program)->isActive());
    // The single fields show the latest alarm and the list keeps the earlier ones: with two
    // reports in one read the fields say 3109 while the list still has 3108.
    if (!rooms.isEmpty()) {
        QCOMPARE(text(form, "Text_ID_SR"), rooms.last());
        QCOMPARE(Program::child<QLabel>(form, "Label2")->text(), rooms.last());
        QVERIFY(Program::child<QLabel>(form, "Label_alarm_list")->text().contains(rooms.first()));
    }
}

void TestMainWindow::everyWaitingRoomOrItsCountIsReadable_data()
{
    QTest::addColumn<int>("waiting");
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
    QTest::newRow("300") << 300;
}

void TestMainWindow::everyWaitingRoomOrItsCountIsReadable()
{
    QFETCH(int, waiting);
    QVector<MemberRecord> members;
    QByteArray reports;
    QStringList waitingRooms;
    // Rooms run from 3100 upwards, each with a member of its own, and their reports are joined to
    // go out in one send.
    for (int i = 0; i < waiting; ++i) {
        const QString room = QString::number(3100 + i);
        members.append(
            MemberFile::member(room, QStringLiteral("สมชาย ใจดี มีสุข"), "0811111111", "--", "--"));
        reports += FakeAlarmDevice::reportFor(3100 + i);
        waitingRooms.append(room);
    }
    Program program(members);
    MainWindow* form = program.startMainWindow();
    form->resize(1016, 740);
    program.alarm.send(reports);
    // The desk must have all the alarms before the window is brought up to date, or the label
    // would be measured with only some of the rooms in it.
    QTRY_COMPARE_WITH_TIMEOUT(program.station->desk.unacknowledged().size(), waiting, 10000);
    program.showWhatTheAlarmThreadSaid();

    auto* list = Program::child<QLabel>(form, "Label_alarm_list");
    QTRY_VERIFY(list->isVisible());
    const QStringList lines = list->text().split(QLatin1Char('\n'));
    // Whole lines, inside the frame and clear of the stop button.
    const QFontMetrics metrics(list->font());
    QVERIFY(lines.size() * metrics.lineSpacing() <= list->height());
    for (const QString& line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= list->width(), qPrintable(line));
    // Both geometries are compared in the coordinates of the label's parent, which holds as long
    // as the stop button has that same parent.
    const QRect inside = list->parentWidget()->contentsRect();
    QVERIFY(inside.contains(list->geometry()));
    QVERIFY(inside.contains(Program::child<QWidget>(form, "Command_Stop")->geometry()));
    QVERIFY(
        !list->geometry().intersects(Program::child<QWidget>(form, "Command_Stop")->geometry()));

    // Every room waiting is on a line of its own, or counted in the last line,
    // which names as many of the others as it holds.
    int shown = 0;
    // Only the first word of a line counts. The closing line starts with a Thai word, so the rooms
    // it names are not taken as shown.
    for (const QString& line : lines)
        shown += waitingRooms.contains(line.section(QLatin1Char(' '), 0, 0)) ? 1 : 0;
    // If 8 of 300 rooms had lines of their own, the last line would have to start with a count of
    // 292 and go on with waitingRooms.at(8), room 3108. This relies on the rooms being listed in
    // the order they were reported.
    if (shown < waiting) {
        const QString more =
            QStringLiteral("และอีก %1 ห้อง: %2").arg(waiting - shown).arg(waitingRooms.at(shown));
        QVERIFY2(lines.last().startsWith(more), qPrintable(lines.last()));
    }
    QVERIFY(shown >= 1);
    if (waiting <= 3) // a few rooms are all named
        for (const QString& room : waitingRooms)
            QVERIFY2(list->text().contains(room), qPrintable(room));
    // The tooltip has one line for each waiting room, even those the label only counts: 300 rooms
    // make 299 line breaks.
    QCOMPARE(list->toolTip().count(QLatin1Char('\n')) + 1, waiting);
}

void TestMainWindow::pollingGoesOnDuringIntrusion()
{
    Program program;
    MainWindow* form = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("3108"));
    auto* stop = Program::child<QAbstractButton>(form, "Command_Stop");
    QVERIFY(stop->isVisible());
    // The alarm itself maximizes the window; nothing in the test does.
    QVERIFY(form->isMaximized());

    program.alarm.sendReport(5); // read at once, the first alarm still shown
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("5"));
    QCOMPARE(rooms(program.station->desk.unacknowledged()), (QStringList{"3108", "5"}));
    const QString list = Program::child<QLabel>(form, "Label_alarm_list")->text();
    // The older alarm comes first. If room 5 were missing, indexOf would give -1 and the check
    // would fail too.
    QVERIFY(list.indexOf("3108") < list.indexOf("5"));

    // The checks below don't wait: by the time the click returns, the desk must be empty and the
    // display back to normal.
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!stop->isVisible());
    QVERIFY(program.station->desk.unacknowledged().isEmpty());
    QCOMPARE(text(form, "Text_ID_SR"), QString());
    QVERIFY(Program::child<QLabel>(form, "Label3")->isVisible());
    QVERIFY(!Program::child<QLabel>(form, "Label1")->isVisible());
    QVERIFY(!Program::child<QLabel>(form, "Image_error")->isVisible());
    // Loaded unseen by the stop button.
    QVERIFY(program.windows->loadedStartScreen() && !program.windows->loadedStartScreen()->isVisible());
    // Acknowledging ends the display but not the polling, or the next alarm would go unread.
    QVERIFY(polling(program)->isActive());
}

void TestMainWindow::stopAcknowledgesOnlyWhatWasShown()
{
    Program program;
    MainWindow* form = program.startMainWindow();
    program.alarm.sendReport(3108);
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("3108"));

    // Room 5 comes in after the display's refresh and before the press: the
    // alarm thread has it, the window has not shown it yet.
    program.station->desk.raise(QStringLiteral("5"));
    QElapsedTimer waited;
    waited.start();
    // QTRY_COMPARE would run the event loop and let the window show room 5 before the press, which
    // is just what this test must prevent. Hence the sleep, which gives up after 5 seconds and
    // leaves the comparison below to fail.
    while (program.station->desk.unacknowledged().size() < 2 && waited.elapsed() < 5000)
        QThread::msleep(5); // no event reaches the window meanwhile
    QCOMPARE(rooms(program.station->desk.unacknowledged()), (QStringList{"3108", "5"}));
    QTest::mouseClick(Program::child<QAbstractButton>(form, "Command_Stop"), Qt::LeftButton);
    // The press takes only room 3108, the one on display. Clearing the whole desk would drop an
    // alarm the operator never saw.
    QCOMPARE(rooms(program.station->desk.unacknowledged()), QStringList{"5"});

    // It is shown at once, and nothing of it is acknowledged in the history.
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("5"));
    QTRY_VERIFY(Program::child<QAbstractButton>(form, "Command_Stop")->isVisible());
    // The second column is 1 for an acknowledged alarm and 0 for a waiting one. The expected order
    // is that of text, where 3108 comes before 5.
    QTRY_COMPARE(sqlRows(program.file.path(), "SELECT reported_room, acknowledged_at IS NOT NULL "
                                              "FROM kestravo_alarm ORDER BY reported_room"),
                 (QList<QStringList>{{"3108", "1"}, {"5", "0"}}));
}

void TestMainWindow::intrusionDisplayBlinks()
{
    Program program;
    MainWindow* form = program.startMainWindow();
    program.alarm.sendReport(77);
    QTRY_COMPARE(text(form, "Text_ID_SR"), QStringLiteral("77"));
    auto* alarmIcon = Program::child<QLabel>(form, "Image_error");
    auto* label1 = Program::child<QLabel>(form, "Label1");
    auto* okIcon = Program::child<QLabel>(form, "Image_OK");
    QTRY_VERIFY(alarmIcon->isVisible());
    QVERIFY(label1->isVisible() && !okIcon->isVisible());
    QElapsedTimer phase;
    // Started once the icon has been seen, which may be a little after it came on, so the time
    // measured can be shorter than the whole phase.
    phase.start();
    QTRY_VERIFY(!alarmIcon->isVisible());
    QVERIFY(phase.elapsed() >= 350);
    // In the dark phase the OK icon must stay hidden too, or each blink would look like the
    // all-clear.
    QVERIFY(!label1->isVisible() && !okIcon->isVisible());
    QTRY_VERIFY(alarmIcon->isVisible());
}

void TestMainWindow::alarmWhileStartScreenIsShown()
{
    Program program({MemberFile::member("3108", "")});
    MainWindow* form = program.startMainWindow();
    // Leaving unloads the window, so form must not be used again until it is fetched anew below.
    Program::child<QAction>(form, "Exit")->trigger();
    QTRY_VERIFY(!program.windows->loadedMainWindow());
    QVERIFY(program.windows->loadedStartScreen()->isVisible());

    program.alarm.sendReport(3108);
    // The alarm has to bring the main window back by itself; nobody opens it here.
    QTRY_VERIFY(program.windows->loadedMainWindow());
    form = program.windows->loadedMainWindow();
    QVERIFY(form->isVisible());
    QTRY_VERIFY(form->isMaximized());
    QCOMPARE(Program::child<QLabel>(form, "Label2")->text(), QStringLiteral("3108"));
    QVERIFY(Program::child<QAbstractButton>(form, "Command_Stop")->isVisible());
    QCOMPARE(form->shownMember().room, QStringLiteral("3108"));
}

void TestMainWindow::leavingShowsStartScreen_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("alarmWaiting");
    QTest::newRow("menu Exit") << true << false;
    QTest::newRow("close box") << false << false;
    QTest::newRow("menu Exit, alarm waiting") << true << true;
    QTest::newRow("close box, alarm waiting") << false << true;
}

void TestMainWindow::leavingShowsStartScreen()
{
    QFETCH(bool, byMenu);
    QFETCH(bool, alarmWaiting);
    Program program({MemberFile::member("3108", "")});
    MainWindow* form = program.startMainWindow();
    // Captures by reference, so it acts on the current form. The menu and the close box have to
    // lead to the same question and the same result.
    auto leave = [&] {
        if (byMenu)
            Program::child<QAction>(form, "Exit")->trigger();
        else
            form->close();
    };
    if (alarmWaiting) {
        program.alarm.sendReport(3108);
        QTRY_COMPARE(program.station->desk.unacknowledged().size(), 1);
        // Asked first, No by default: No stays with the stop button.
        program.messages.answers.enqueue(false);
        // Uses up the one queued answer, the No, so the window has to stay.
        leave();
        QCOMPARE(program.messages.count(), 1);
        QCOMPARE(program.messages.last().byDefault, OperatorMessage::Default::No);
        QVERIFY(program.messages.last().text.contains("1 ห้อง"));
        QVERIFY(program.windows->loadedMainWindow());
        QVERIFY(form->isVisible());
    }
    // With an alarm waiting this asks a second time, now with no answer queued, and the window is
    // expected to go.
    leave();
    QTRY_VERIFY(!program.windows->loadedMainWindow());
    QVERIFY(program.windows->loadedStartScreen());
    QVERIFY(program.windows->loadedStartScreen()->isVisible());
    // Two questions with an alarm waiting, the refused one and the one that let the window go.
    // With none waiting, leaving asks nothing.
    QCOMPARE(program.messages.count(), alarmWaiting ? 2 : 0);
    // The start screen shows the alarm still waiting.
    auto* waiting = Program::child<QLabel>(program.windows->loadedStartScreen(), "Label_waiting_alarms");
    QCOMPARE(waiting->isVisible(), alarmWaiting);
    // Leaving acknowledges nothing. The desk is cleared directly, as no main window is left to do
    // it, and the start screen must follow.
    if (alarmWaiting) {
        QVERIFY(waiting->text().contains("3108"));
        program.station->desk.acknowledgeAll();
        QTRY_VERIFY(!waiting->isVisible());
    }
}

void TestMainWindow::historyWindowClosesWithoutAWindowManager()
{
    Program program({MemberFile::member("3108", "")});
    MainWindow* form = program.startMainWindow();
    // Gives null when the window is not loaded or doesn't appear in time, and the callers check
    // for that. QVERIFY can't be used inside, because on failure it returns without a value.
    const auto open = [&] {
        Program::child<QAction>(form, "History")->trigger();
        HistoryWindow* history = program.windows->loadedHistoryWindow();
        return history && QTest::qWaitForWindowExposed(history) ? history : nullptr;
    };
    // Escape, Alt+F4 and its own button close it.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_F4)}) {
        HistoryWindow* history = open();
        QVERIFY(history);
        // Qt runs a shortcut only in the active window, and without a window manager nothing else
        // is there to activate it. Alt+F4 likewise has to be handled by the window itself.
        history->activateWindow();
        QTest::keySequence(history, keys);
        QTRY_VERIFY(!program.windows->loadedHistoryWindow());
    }
    HistoryWindow* history = open();
    QVERIFY(history);
    QTest::mouseClick(Program::child<QPushButton>(history, "Command_close"), Qt::LeftButton);
    QTRY_VERIFY(!program.windows->loadedHistoryWindow());
    // It goes with the main window: nothing is left over the start screen.
    QVERIFY(open());
    // The history window is still open here, so closing the main window has to take it along.
    form->close();
    QTRY_VERIFY(!program.windows->loadedMainWindow());
    QVERIFY(!program.windows->loadedHistoryWindow());
    QVERIFY(program.windows->loadedStartScreen()->isVisible());
}

void TestMainWindow::tableOfAnotherToolIsShown()
{
    Program program({MemberFile::member("3108", "สมชาย"), MemberFile::member("12")});
    MainWindow* form = program.startMainWindow();
    // The window opens on the first record given, though 12 would come first in sorted order.
    QCOMPARE(text(form, "Text_Room"), QStringLiteral("3108"));
    QCOMPARE(text(form, "Text_Name"), QStringLiteral("สมชาย"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Kestravo "));
}

void TestMainWindow::opensInTheSamePlaceEachTime()
{
    Program program;
    MainWindow* form = program.startMainWindow();
    const QPoint first = form->pos();
    // Two more entries, so that a shift which adds up from one entry to the next shows as well.
    for (int entry = 0; entry < 2; ++entry) {
        Program::child<QAction>(form, "Exit")->trigger();
        QTRY_VERIFY(!program.windows->loadedMainWindow());
        QVERIFY(program.windows->loadedStartScreen());
        // The start screen unloads once the main window is up, so it has to be fetched again on
        // each round.
        program.windows->loadedStartScreen()->openMainWindow();
        QTRY_VERIFY(!program.windows->loadedStartScreen());
        QVERIFY(program.windows->loadedMainWindow());
        form = program.windows->loadedMainWindow();
        // Where the first entry put it, give or take the platform's own nudge
        // of a window wider than its small test screen.
        QVERIFY2((form->pos() - first).manhattanLength() < 12,
                 qPrintable(QStringLiteral("%1,%2").arg(form->pos().x()).arg(form->pos().y())));
    }
}

void TestMainWindow::missingAlarmLineIsShown()
{
    // A port that can't be opened must not keep the window from starting; the checks below look at
    // how it tells the operator.
    Program program({}, "/dev/no-such-alarm-line");
    MainWindow* form = program.startMainWindow();
    QVERIFY(form->statusBar()->currentMessage().contains("/dev/no-such-alarm-line"));
    // The situation frame says it in red, with the port and the reason.
    auto* situation = Program::child<QLabel>(form, "Label3");
    QCOMPARE(situation->text(), QStringLiteral("ไม่สามารถเปิดพอร์ตรับสัญญาณเตือนได้"));
    QCOMPARE(situation->palette().color(QPalette::WindowText), QColor(Qt::red));
    auto* problem = Program::child<QLabel>(form, "Label_line_problem");
    QVERIFY(problem->isVisible());
    // The reason in Thai, the system's own words under the pointer.
    QCOMPARE(problem->text(), QStringLiteral("ไม่พบพอร์ต /dev/no-such-alarm-line ในเครื่องนี้ ตรวจสอบสายและอะแดปเตอร์"));
    QVERIFY(problem->toolTip().contains("/dev/no-such-alarm-line"));
    QVERIFY(problem->toolTip() != problem->text());
    // The heading whole, and the icon with it.
    QVERIFY(situation->fontMetrics().horizontalAdvance(situation->text()) <= situation->width());
    QVERIFY(!Program::child<QLabel>(form, "Image_OK")->isVisible());
    QVERIFY(Program::child<QLabel>(form, "Image_error")->isVisible());
    // A menu's hover clears the status bar's message; the problem comes back.
    form->statusBar()->clearMessage();
    // Checked without waiting, so the message must be put back within the call that clears it.
    QVERIFY(form->statusBar()->currentMessage().contains("/dev/no-such-alarm-line"));
    QVERIFY(polling(program)->isActive()); // keeps trying
    // The problem is shown in the window only, with no message to be answered first.
    QCOMPARE(program.messages.count(), 0);
}

void TestMainWindow::lockedDatabaseIsWaitedFor()
{
    // The station is put together by hand here so that the lock is already held when the database
    // is opened.
    MemberFile file;
    file.create({MemberFile::member("3108", "Somchai")});
    FileLock lock(file.path());
    QVERIFY(lock.isLocked());

    DatabaseThread database;
    QString error;
    QVERIFY2(database.open(file.path(), {}, &error), qPrintable(error)); // not refused for a lock
    // Opening succeeds with the lock in place, and the state is what tells the two cases apart.
    QVERIFY(database.state().locked);
    FakeAlarmDevice alarm;
    FakeModem modem;
    // The station refers to the database and the windows to the station, so they are declared in
    // this order and destroyed in the reverse one.
    Station station(database, {alarm.devicePath(), modem.devicePath()});
    WindowDirectory windows(station);
    station.start();
    windows.showMainWindow();
    MainWindow* form = windows.loadedMainWindow();
    QTRY_VERIFY(!form->statusBar()->currentMessage().isEmpty());
    QVERIFY(form->statusBar()->currentMessage().contains(file.path()));

    // From here the test only waits: the members must load and the message must go without anyone
    // asking again.
    lock.release();
    QTRY_COMPARE_WITH_TIMEOUT(text(form, "Text_Room"), QStringLiteral("3108"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(form->statusBar()->currentMessage(), QString(), 5000); // the history retries on its own
}

void TestMainWindow::noiseFloodKeepsMemoryFlat()
{
    Program program({MemberFile::member("3108", "")});
    MainWindow* form = program.startMainWindow();
    // The letter x is no hex digit and no part of the FD that ends a report, so no amount of this
    // can make an alarm.
    const QByteArray chunk(64 * 1024, 'x');
    const double before = residentMegabytes();
    QElapsedTimer flood;
    flood.start();
    // qWait runs the event loop between sends, so the polls go on and the noise is really read
    // while more comes in.
    while (flood.elapsed() < 3000) {
        program.alarm.send(chunk); // as much as the line takes
        QTest::qWait(5);
    }
    // Measures growth since before the flood, not total size, as the program takes up memory of
    // its own.
    QVERIFY2(residentMegabytes() - before < 8,
             qPrintable(QString::number(residentMegabytes() - before)));
    // The line takes no more once full; a report sent after the noise has
    // been read away is heard.
    QTRY_COMPARE_WITH_TIMEOUT(text(form, "Text_get_data"), QString(), 20000);
    program.alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(text(form, "Text_ID_SR"), QStringLiteral("3108"), 20000);
}

void TestMainWindow::soundFollowsTheAlarms()
{
    Program program({MemberFile::member("3108", "")});
    MainWindow* form = program.startMainWindow();
    const AlarmSound& sound = program.windows->sound();
    auto* soundOn = Program::child<QAction>(form, "AlarmSoundOn");
    soundOn->setChecked(true);
    QVERIFY(!sound.isSounding());
    QCOMPARE(sound.effect()->loopCount(), int(QSoundEffect::Infinite));

    program.alarm.sendReport(3108);
    QTRY_VERIFY(sound.isSounding());
    Program::child<QAbstractButton>(form, "Command_Stop")->click();
    QVERIFY(!sound.isSounding());

    // Off, remembered, and in plain sight in the status bar, unless the
    // station has no sound device at all, which the status bar says instead.
    auto* soundState = Program::child<QLabel>(form, "Label_sound");
    const bool device = AlarmSound::hasDevice();
    QCOMPARE(soundState->isVisible(), !device);
    soundOn->setChecked(false);
    QCOMPARE(QSettings().value("sound/enabled").toBool(), false);
    QVERIFY(soundState->isVisible());
    QVERIFY(Program::child<QLabel>(form, "Label_sound_icon")->isVisible());
    QCOMPARE(soundState->text(), device ? QStringLiteral("เสียงเตือนปิดอยู่")
                                        : QStringLiteral("ไม่มีอุปกรณ์เสียง: สัญญาณเตือนจะไม่มีเสียง"));
    program.alarm.sendReport(3108);
    QTRY_VERIFY(!program.station->desk.unacknowledged().isEmpty());
    program.showWhatTheAlarmThreadSaid();
    QVERIFY(!sound.isSounding());
    soundOn->setChecked(true); // turned on while the alarm waits: heard at once
    QVERIFY(sound.isSounding());
}

void TestMainWindow::autostartToggleWritesAndRemovesItsEntry()
{
    // The entry goes into a temporary folder, so the user's own autostart stays untouched. The
    // variable is set before the program is built. The guard clears it again even when a check
    // fails and the test returns early.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
    Program program({MemberFile::member("3108")});
    MainWindow* form = program.startMainWindow();
    auto* autostart = Program::child<QAction>(form, "Autostart");
    QVERIFY(!autostart->isChecked());
    const QString path = config.filePath("autostart/kestravo.desktop");

    autostart->trigger();
    QFile entry(path);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // This local hides the helper text() for the rest of the test.
    const QString text = QString::fromUtf8(entry.readAll());
    // The entry must start the program with the same database and ports as now, each path in
    // double quotes so that one with a space stays a single argument.
    for (const QString& option : {program.file.path(), program.alarm.devicePath(), program.modem.devicePath()})
        QVERIFY2(text.contains(QLatin1Char('"') + option + QLatin1Char('"')), qPrintable(text));
    QVERIFY(text.contains("Name[th]="));

    // The same action again, now checked, has to take the file away.
    autostart->trigger();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(program.messages.count(), 0);
}

void TestMainWindow::dutySettingsAreSavedForEveryStation()
{
    Program program(QVector<MemberRecord>{});
    MainWindow* main = program.startMainWindow();
    Program::child<QAction>(main, "DutySettings")->trigger();
    QWidget* window = Program::topLevel<DutySettingsWindow>();
    QVERIFY(window);
    auto* numbers = Program::child<QLineEdit>(window, "Text_duty_numbers");
    auto* save = Program::child<QAbstractButton>(window, "Command_duty_save");
    numbers->setText("0811111111, 08123");
    save->click();
    QCOMPARE(program.messages.count(), 1);
    QVERIFY(program.messages.last().text.contains("08123"));
    QVERIFY(window->isVisible());

    numbers->setText("0811111111, 0822222222");
    Program::child<QSpinBox>(window, "Spin_escalate_minutes")->setValue(7);
    save->click();
    QTRY_VERIFY(!Program::topLevel<DutySettingsWindow>());
    const DutySettings stored = program.database.dutySettings();
    QCOMPARE(stored.numbers, (QStringList{"0811111111", "0822222222"}));
    QCOMPARE(stored.escalateMinutes, 7);
    // In the database itself, for the other stations.
    QCOMPARE(sqlRows(program.file.path(), "SELECT value FROM kestravo_setting WHERE name = 'duty_numbers'"),
             (QList<QStringList>{{"0811111111,0822222222"}}));
}

void TestMainWindow::fitsASmallScreenAndGrowsTheGrid()
{
    Program program({MemberFile::member("3108")});
    MainWindow* form = program.startMainWindow();
    // A 1366x768 screen less a panel and a title bar of 30 pixels each.
    const QSize least = form->minimumSizeHint();
    // The height may be at most 768 - 60 = 708 pixels. A larger minimum would push the lower edge
    // of the window off such a screen.
    QVERIFY2(least.width() <= 1366 && least.height() <= 768 - 60,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    auto* grid = Program::child<QWidget>(form, "Frame10");
    auto* table = Program::child<QWidget>(form, "DataGrid1");
    // A maximized window would not keep the sizes set below.
    form->showNormal();
    // Starting from the smallest size makes the growth exact: all of the 300 by 100 pixels added
    // next must go to the grid and its table, and none to the parts around them.
    form->resize(least);
    QTRY_COMPARE(form->size(), least);
    const QSize gridBefore = grid->size();
    const QSize tableBefore = table->size();
    form->resize(least + QSize(300, 100));
    // The layout follows the resize through events, so the frame is waited for; the table must
    // have grown with it by then.
    QTRY_COMPARE(grid->size(), gridBefore + QSize(300, 100));
    QCOMPARE(table->size(), tableBefore + QSize(300, 100));
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"

// The history of alarms and send attempts: recorded as it happens in the
// member file, read back through the window's filters, exported as CSV, and
// never in the way of an alert when it cannot be written.
#include "alert_fixture.h"
#include "app/window_directory.h"
#include "core/worker_thread.h"
#include "monitor/history_model.h"
#include "monitor/history_window.h"
#include "history/history_json.h"
#include "history/history_store.h"
#include "history/station_journal.h"
#include "support/sql_rows.h"
#include "support/typing.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QDialog>
#include <QTimer>
#include <QThread>
#include <QPointer>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>

using namespace AlertFixture;

namespace {

QList<QStringList> rows(const QString& path, const QString& sql) { return sqlRows(path, sql); }

// The last column compares the two times: 1 when the attempt began no later than its verdict, and
// empty when there is no start time. Ordering by rowid gives the order in which the rows were
// written.
const QString kAttempts = QStringLiteral(
    "SELECT position, attempt, verdict, final, modem_words, message_reference, coding, parts, "
    "number, started_at <= verdict_at FROM kestravo_sms_attempt ORDER BY rowid");

// Each call makes a new key, so two alarms from the same room at the same time are still two
// entries. The room serves both as the one reported and as the member's.
HistoryStore::AlarmEntry alarmAt(const QString& room, const QDateTime& at)
{
    return {QUuid::createUuid().toString(), "station", at, room, HistoryStore::kNamed, room,
            QStringLiteral("สมชาย"), "Jaidee"};
}

// Gives the fields most tests share. The attempt number is 1 and no start time is set; a test that
// needs a second attempt, another position or awaited reports changes the returned entry.
HistoryStore::AttemptEntry attempt(const QString& key, const QString& verdict, bool final)
{
    HistoryStore::AttemptEntry e;
    e.alarmKey = key;
    e.number = "0811111111";
    e.attempt = 1;
    e.verdict = verdict;
    e.final = final;
    e.verdictAt = QDateTime::currentDateTime();
    return e;
}

// As the alarm path records: on the thread the history lives on.
void recordOnItsThread(Program& program, const HistoryStore::AlarmEntry& alarm)
{
    // Pointer and entry are captured by value, so the function does not depend on this helper's
    // variables if it runs after the 5 seconds are over. A failed QVERIFY here leaves only the
    // helper, not the test that called it.
    HistoryStore* history = &program.station->history;
    QVERIFY(callWithin(history, 5000, [history, alarm] {
        history->recordAlarm(alarm);
        return true;
    }));
}
} // namespace

class TestHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls initTestCase() before the other slots, so the variable is set before a station
    // looks for its data folder. Without it the journals would go to the data folder of whoever
    // runs the tests.
    void initTestCase() { qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8()); }
    void oneRunIsRecordedAsItHappens();
    void acknowledgmentIsRecorded();
    void filters_data();
    void filters();
    void exportReadsBack();
    void exportToUnwritablePlaceIsTold();
    void attemptDetailNamesDutyNumbers();
    void closedWhileTheDatabaseIsBusy_data();
    void closedWhileTheDatabaseIsBusy();
    void refusedWriteIsShownAndAlertSent();
    void tablesOfAnotherVersionAreLeftAlone();
    void openHistoryFollowsNewEntriesAndLeavesMembersWritable();
    void deliveryReportAfterRestart();
    void journalPlayedTwiceChangesNothing();
    void exportReadsOneMoment();
    void appliedKeysAgeOut_data();
    void appliedKeysAgeOut();

private:
    QTemporaryDir m_dataHome; // where the station's journal goes
};

void TestHistory::oneRunIsRecordedAsItHappens()
{
    // The second number is "--", so the run has a position without a number between two that are
    // sent to.
    Program program({named("3108", "0811111111", "--", "0191919191")});
    program.sender().setRetryDelay(200);
    // Exactly one message is refused and later ones are taken. The first number fails once, the
    // third is sent, then the first is tried again after 200 ms.
    program.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
    program.modem.behaviour.failures = 1;
    // The alert goes to the sender first; the database thread writes what
    // happened right behind it.
    QVERIFY(alarmFor(program, 3108));
    QVERIFY(waitUntilIdle(program, 20000));
    // Idle is the sender's state; the rows follow from the database thread, so they are waited for
    // separately. Four are one for the missing number, two for the first and one for the third.
    QTRY_COMPARE(rows(program.file.path(), kAttempts).size(), 4);

    const QList<QStringList> alarms = rows(
        program.file.path(), "SELECT reported_room, found, member_room, member_name, station, "
                             "read_at, acknowledged_at FROM kestravo_alarm");
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms[0].mid(0, 5), (QStringList{"3108", "named", "3108", "Somchai",
                                               QSysInfo::machineHostName()}));
    // Milliseconds and the offset, or Z, must be stored with the time. Without an offset the
    // moment could not be told once the computer's zone changes.
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)$)")
                .match(alarms[0][5]).hasMatch());
    QCOMPARE(alarms[0][6], QString()); // not yet acknowledged

    const QList<QStringList> attempts = rows(program.file.path(), kAttempts);
    QCOMPARE(attempts.size(), 4);
    // A position without a number is settled at once: attempt 0, no parts, and final, because
    // there is nothing to retry. It has no start time, so the comparison in the last column is
    // empty.
    QCOMPARE(attempts[0], (QStringList{"2", "0", "no number", "1", "", "", "", "0", "--", ""}));
    // Not final, since a retry follows. The modem gave no reference with its refusal, so that
    // field is empty.
    QCOMPARE(attempts[1], (QStringList{"1", "1", "not sent", "0", "+CMS ERROR: 500", "", "gsm7", "1",
                                       "0811111111", "1"}));
    // The refused message used up no reference, so this later one gets 1 and the retry after it
    // gets 2.
    QCOMPARE(attempts[2], (QStringList{"3", "1", "sent", "1", "+CMGS: 1 OK", "1", "gsm7", "1",
                                       "0191919191", "1"}));
    QCOMPARE(attempts[3], (QStringList{"1", "2", "sent", "1", "+CMGS: 2 OK", "2", "gsm7", "1",
                                       "0811111111", "1"}));
}

void TestHistory::acknowledgmentIsRecorded()
{
    // Room 1 is in the file with an empty name and room 2 is not in it at all. These are two
    // different findings, "no name" and "not found".
    Program program({MemberFile::member("1", "")});
    MainWindow* main = program.startMainWindow();
    // Both reports go out in one send, so they must be separated again and recorded as two alarms
    // in their order.
    program.alarm.send(FakeAlarmDevice::reportFor(1) + FakeAlarmDevice::reportFor(2));
    QTRY_COMPARE(rows(program.file.path(), "SELECT found FROM kestravo_alarm ORDER BY rowid"),
                 (QList<QStringList>{{"no name"}, {"not found"}}));
    QCOMPARE(rows(program.file.path(), "SELECT 1 FROM kestravo_alarm WHERE acknowledged_at IS NULL").size(), 2);
    program.showWhatTheAlarmThreadSaid(); // the stop button acknowledges what the window shows
    click(main, "Command_Stop");
    // One press covers both alarms the window shows, not just the last.
    QTRY_COMPARE(rows(program.file.path(), "SELECT 1 FROM kestravo_alarm WHERE acknowledged_at IS NULL").size(), 0);
    program.alarm.sendReport(1);
    QTRY_COMPARE(rows(program.file.path(), "SELECT 1 FROM kestravo_alarm").size(), 3);
    // The alarm after the press is open again, while the two before it keep their acknowledgment.
    QCOMPARE(rows(program.file.path(), "SELECT 1 FROM kestravo_alarm WHERE acknowledged_at IS NULL").size(), 1);
}

void TestHistory::filters_data()
{
    // A null QDate leaves that end of the range open.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("notSentOnly");
    QTest::addColumn<QStringList>("rooms"); // newest first
    const QDate day(2026, 12, 1);
    // The alarms are at noon on 1 December (5), noon and 12:01 on the 2nd (312, then 7) and noon
    // on the 3rd (312). Read backwards, that is this list.
    QTest::newRow("everything") << QDate() << QDate() << "" << false
                                << QStringList{"312", "7", "312", "5"};
    // Both days are the 2nd and its alarms from noon are found, so the end day counts in full and
    // not just up to its midnight.
    QTest::newRow("one day") << day.addDays(1) << day.addDays(1) << "" << false
                             << QStringList{"7", "312"};
    QTest::newRow("from a day on") << day.addDays(1) << QDate() << "" << false
                                   << QStringList{"312", "7", "312"};
    // The alarms hold "312", so rooms must be compared without their leading zeros for "0312" to
    // find them.
    QTest::newRow("room with a leading zero") << QDate() << QDate() << "0312" << false
                                              << QStringList{"312", "312"};
    // Room 312 of the 3rd was sent but not delivered, and 7 was not sent. Room 312 of the 2nd is
    // left out because its retry succeeded, and 5 because no attempt was recorded for it.
    QTest::newRow("not sent or not delivered") << QDate() << QDate() << "" << true << QStringList{"312", "7"};
}

void TestHistory::filters()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, room);
    QFETCH(bool, notSentOnly);
    QFETCH(QStringList, rooms);
    MemberFile file;
    file.create({});
    HistoryStore history;
    QVERIFY(history.open(file.path()));
    const QDateTime noon(QDate(2026, 12, 1), QTime(12, 0));
    const HistoryStore::AlarmEntry alarms[] = {alarmAt("5", noon), alarmAt("312", noon.addDays(1)),
                                               alarmAt("7", noon.addDays(1).addSecs(60)),
                                               alarmAt("312", noon.addDays(2))};
    for (const auto& alarm : alarms)
        history.recordAlarm(alarm);
    history.recordAttempt(attempt(alarms[1].key, HistoryStore::kNotSent, false)); // retried,
    history.recordAttempt(attempt(alarms[1].key, HistoryStore::kSent, true));     // then sent
    history.recordAttempt(attempt(alarms[2].key, HistoryStore::kNotSent, true));
    // Sent, and the network could not deliver it.
    HistoryStore::AttemptEntry undelivered = attempt(alarms[3].key, HistoryStore::kSent, true);
    undelivered.position = 1;
    undelivered.messageReference = "9";
    // Says which report to expect: part 1, with reference 9. It gives the delivery recorded next
    // something to match.
    undelivered.awaited = {{1, "9"}};
    history.recordAttempt(undelivered);
    // After the key come position, attempt and part, in this order. They must name an attempt
    // recorded before, here the one at position 1.
    history.recordDelivery({alarms[3].key, 1, 1, 1, HistoryStore::kDeliveryFailed, 0x41, noon, noon});
    // Rules out a failed write first, so a wrong list below points to the filter.
    QCOMPARE(history.problem(), QString());

    HistoryModel model(history);
    // The same history is read with each row's filter, through the model the window uses, so the
    // order and the text of the cells are tested as well.
    QVERIFY(model.setFilter({from, to, room, notSentOnly}));
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.data(model.index(row, 1), Qt::DisplayRole).toString());
    QCOMPARE(shown, rooms);
    // Times as people read them, in local time.
    for (int row = 0; row < model.rowCount(); ++row) {
        // Written from local noon and expected as 12:0x again, so a time shown in UTC fails
        // wherever local time is not UTC.
        const QString time = model.data(model.index(row, 0), Qt::DisplayRole).toString();
        QVERIFY2(QRegularExpression(R"(^2026-12-0\d 12:0\d:00$)").match(time).hasMatch(), qPrintable(time));
    }
}

void TestHistory::exportReadsBack()
{
    MemberFile file;
    file.create({});
    HistoryStore history;
    QVERIFY(history.open(file.path()));
    HistoryStore::AlarmEntry alarm = alarmAt("3108", QDateTime::currentDateTime());
    // A comma and quotation marks in one name: the field must be quoted in the CSV and its own
    // quotes doubled.
    alarm.memberName = QStringLiteral("สมชาย, \"ใหญ่\"");
    history.recordAlarm(alarm);
    HistoryStore::AttemptEntry refused = attempt(alarm.key, HistoryStore::kNotSent, false);
    refused.modemWords = "+CMS ERROR: 500";
    history.recordAttempt(refused);
    HistoryStore::AttemptEntry sent = attempt(alarm.key, HistoryStore::kSent, true);
    sent.attempt = 2;
    sent.modemWords = "+CMGS: 3 OK";
    history.recordAttempt(sent);
    // Names another program stored, that a spreadsheet would run as formulas.
    HistoryStore::AlarmEntry formulas = alarmAt("-12", QDateTime::currentDateTime().addSecs(-60));
    // The entry's texts begin with =, @, + and -, the characters with which spreadsheets start a
    // formula. The room "-12" is the fourth.
    formulas.memberName = QStringLiteral("=HYPERLINK(\"http://x\")");
    formulas.memberSurname = QStringLiteral("@SUM(A1)");
    formulas.station = QStringLiteral("+guard");
    history.recordAlarm(formulas);

    MessageLog messages;
    HistoryWindow window(history);
    QTemporaryDir dir;
    const QString path = dir.filePath("history.csv");
    QFile earlier(path); // one that others could read: the export is the user's alone
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // Lets group and others read the file first. An export that only overwrote the contents would
    // leave these permissions in place.
    QVERIFY(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther));
    QVERIFY(window.exportTo(path));
    QCOMPARE(messages.last().kind, OperatorMessage::Kind::Information);
    QCOMPARE(window.findChildren<QProgressDialog*>().size(), 0); // gone before the message
    // On Unix, Qt reports the owner's rights twice, as Owner and, for the user running the
    // program, as User. Both pairs are therefore expected, and nothing for group or others.
    QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                           QFileDevice::WriteUser);
    QFile csv(path);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The UTF-8 byte order mark, by which spreadsheets know that the Thai text is UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // The mark's 3 bytes are cut off first, or the first heading would not match below. The text
    // after the last line break counts as a line of its own, empty.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
    // One line for each attempt, the alarm's fields repeated; one for an
    // alarm without any.
    QCOMPARE(lines.size(), 5); // header, two attempts, an alarm without any, the end
    // Position, number and attempt stand side by side, and the earlier attempt comes first. The
    // modem's words begin with "+", so they get the apostrophe too.
    QVERIFY2(lines[1].contains(QStringLiteral(",1,0811111111,1,")) &&
                 lines[1].contains(QStringLiteral(",ส่งไม่ได้,'+CMS ERROR: 500,")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(QStringLiteral(",1,0811111111,2,")) &&
                 lines[2].contains(QStringLiteral(",ส่งแล้ว,'+CMGS: 3 OK,")),
             qPrintable(lines[2]));
    // With the second attempt's line gone, lines[1] is the newer alarm and lines[2] the one with
    // the formulas.
    lines.removeAt(2);
    QVERIFY(lines[0].startsWith(QStringLiteral("เวลาแจ้งเตือน,ห้อง,ชื่อ")));
    // The alarm's own outcome is "sent" even on the line of the refused attempt, because the last
    // attempt went through.
    QVERIFY2(lines[1].contains(QStringLiteral(",3108,\"สมชาย, \"\"ใหญ่\"\"\",Jaidee,พบสมาชิก,ส่งแล้ว,")),
             qPrintable(lines[1]));
    // The apostrophe goes in front of the text before it is quoted, so it stands inside the
    // quotation marks. A spreadsheet that strips the quotes still finds it first.
    QVERIFY2(lines[2].contains(QStringLiteral(",'-12,\"'=HYPERLINK(\"\"http://x\"\")\",'@SUM(A1),")),
             qPrintable(lines[2]));
    QVERIFY2(lines[2].contains(QStringLiteral(",'+guard,")), qPrintable(lines[2]));
    // Times as people read them, in local time, and once more for machines.
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,)").match(lines[1]).hasMatch(),
             qPrintable(lines[1]));
    // The expression begins with a comma and asks for a T between date and time, so it cannot
    // match the readable time at the start of the line.
    QVERIFY2(QRegularExpression(R"(,\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z),)")
                 .match(lines[1]).hasMatch(),
             qPrintable(lines[1]));
    QVERIFY(lines[0].contains(QStringLiteral(",เวลาแจ้งเตือน (ISO 8601),ลำดับเบอร์,หมายเลขที่ส่ง,ครั้งที่,")));
}

void TestHistory::attemptDetailNamesDutyNumbers()
{
    MemberFile file;
    file.create({});
    HistoryStore history;
    QVERIFY(history.open(file.path()));
    const HistoryStore::AlarmEntry alarm = alarmAt("3108", QDateTime::currentDateTime());
    history.recordAlarm(alarm);
    HistoryStore::AttemptEntry occupant = attempt(alarm.key, HistoryStore::kSent, true);
    occupant.position = 1;
    HistoryStore::AttemptEntry duty = attempt(alarm.key, HistoryStore::kSent, true);
    duty.position = Alert::kFirstDutyPosition + 1;
    duty.number = "0899990002";
    history.recordAttempt(occupant);
    history.recordAttempt(duty);

    HistoryWindow window(history);
    // Enter on the alarm's row opens its detail, as a double click does.
    auto* alarms = window.findChild<QTableView*>(QStringLiteral("Grid_history"));
    alarms->setCurrentIndex(alarms->model()->index(0, 0));
    QTest::keyClick(alarms, Qt::Key_Return);
    QVERIFY(window.shownDetail());
    auto* grid = window.shownDetail()->findChild<QTableView*>(QStringLiteral("Grid_attempts"));
    QVERIFY(grid);
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral("ผู้ดูแล 2"));
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("0899990002"));
}

void TestHistory::closedWhileTheDatabaseIsBusy_data()
{
    QTest::addColumn<bool>("exporting"); // else showing an alarm's attempts
    QTest::newRow("attempts") << false;
    QTest::newRow("export") << true;
}

void TestHistory::closedWhileTheDatabaseIsBusy()
{
    QFETCH(bool, exporting);
    Program program({MemberFile::member("1")});
    recordOnItsThread(program, alarmAt(QStringLiteral("3108"), QDateTime::currentDateTime()));
    MainWindow* main = program.startMainWindow();
    Program::child<QAction>(main, "History")->trigger();
    const QPointer<HistoryWindow> history(program.windows->loadedHistoryWindow());
    QVERIFY(history);
    QVERIFY(history->model()->rowCount() > 0);

    // The database thread is held; the window is closed while it waits.
    QMetaObject::invokeMethod(&program.station->history, [] { QThread::msleep(1500); }, Qt::QueuedConnection);
    QTimer::singleShot(300, history, &QWidget::close);
    QTemporaryDir dir;
    if (exporting)
        QVERIFY(!history->exportTo(dir.filePath("history.csv")));
    else
        history->showAttempts(0);
    QTRY_VERIFY(!history);
    const auto detailLeft = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [](QWidget* w) { return w->objectName() == QLatin1String("FormAttempts"); });
    };
    QTRY_VERIFY(!detailLeft()); // no detail left behind
    QVERIFY(!QFile::exists(dir.filePath("history.csv")));
}

void TestHistory::exportToUnwritablePlaceIsTold()
{
    MemberFile file;
    file.create({});
    HistoryStore history;
    QVERIFY(history.open(file.path()));
    MessageLog messages;
    HistoryWindow window(history);
    // The folder does not exist, so the file cannot be created.
    QVERIFY(!window.exportTo("/no/such/folder/history.csv"));
    QCOMPARE(messages.last().kind, OperatorMessage::Kind::Error);
    // The message names the path, so the operator can see which place was refused.
    QVERIFY(messages.last().text.contains("/no/such/folder/history.csv"));
}

void TestHistory::refusedWriteIsShownAndAlertSent()
{
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    // The file refuses the first attempt's entry, whatever is tried.
    program.file.execute("CREATE TRIGGER refuse BEFORE INSERT ON kestravo_sms_attempt "
                         "WHEN NEW.position = 1 BEGIN SELECT RAISE(ABORT, 'history refused'); END");
    program.alarm.sendReport(3108);
    // The database's own words reach the status bar, not just a general failure.
    QTRY_VERIFY(main->statusBar()->currentMessage().contains("history refused"));
    QVERIFY(waitUntilIdle(program, 20000));
    // All three numbers, the first included: sending does not depend on whether its entry could be
    // written.
    QCOMPARE(sentTo(program).size(), 3); // the alert went out all the same

    // The refused entry is set aside, kept in the spool's refused part and
    // said in the status bar; the entries after it are written.
    QTRY_COMPARE_WITH_TIMEOUT(
        rows(program.file.path(), "SELECT position FROM kestravo_sms_attempt ORDER BY rowid"),
        (QList<QStringList>{{"2"}, {"3"}}), 5000);
    // A refused entry no longer counts as waiting. If it did, it would be tried again and again
    // and hold up the entries behind it.
    QCOMPARE(program.station->history.pendingCount(), 0);
    QCOMPARE(program.station->history.refusedCount(), 1);
    QTRY_VERIFY(main->statusBar()->currentMessage().contains(QStringLiteral("ฐานข้อมูลไม่รับประวัติ 1 รายการ")));
    const QList<QStringList> refused =
        rows(program.database.journal().path(), "SELECT reason, entry FROM refused");
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused[0][0].contains("history refused"));
    // The entry is kept whole as JSON with its kind, so what was refused can still be read.
    QVERIFY(refused[0][1].contains(R"("kind":"attempt")"));
}

void TestHistory::tablesOfAnotherVersionAreLeftAlone()
{
    MemberFile file;
    file.create({named("3108")});
    // A table of the expected name with other columns. The history must neither write into it nor
    // change it.
    file.execute("CREATE TABLE kestravo_alarm (alarm_key TEXT, what TEXT)");
    file.execute("INSERT INTO kestravo_alarm VALUES ('k', 'theirs')");
    // This Program is wanted for its simulated alarm device and modem. Its windows and station are
    // removed at once, windows first because they work on the station, so that the one made below
    // has the devices to itself.
    Program program({}, {}, {});
    program.windows.reset();
    program.station.reset();
    // A station on that file: the members work, the history says why it cannot.
    DatabaseThread database;
    QVERIFY(database.open(file.path(), {}, nullptr));
    // Declared after the database and before the windows. Destruction runs the other way, so
    // nothing outlives what it refers to.
    Station station(database, {program.alarm.devicePath(), program.modem.devicePath()});
    WindowDirectory windows(station);
    station.start();
    windows.showMainWindow();
    QVERIFY(!station.history.isAvailable());
    // The reason speaks of the columns, which tells this case from a file that cannot be opened.
    QVERIFY(station.history.problem().contains("columns"));
    MainWindow* main = windows.loadedMainWindow();
    QVERIFY(main->statusBar()->currentMessage().contains("columns"));
    program.alarm.sendReport(3108);
    // Three messages mean that the member was found and each of the numbers was tried: only the
    // history is out of use.
    QTRY_COMPARE_WITH_TIMEOUT(program.modem.messages().size(), 3, 15000);
    // The foreign row is unchanged and no second one was added, although an alarm came in the
    // meantime.
    QCOMPARE(rows(file.path(), "SELECT * FROM kestravo_alarm"), (QList<QStringList>{{"k", "theirs"}}));
}


void TestHistory::openHistoryFollowsNewEntriesAndLeavesMembersWritable()
{
    Program program({MemberFile::member("1")});
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    // One second apart, so the order is fixed and room 599 is the newest before the test adds its
    // own.
    for (int i = 0; i < 600; ++i) // more than the window fetches at once
        program.station->history.recordAlarm(alarmAt(QString::number(i), start.addSecs(i)));
    MainWindow* main = program.startMainWindow();
    Program::child<QAction>(main, "History")->trigger();
    HistoryWindow* history = program.windows->loadedHistoryWindow();
    QVERIFY(history);
    QVERIFY(history->model()->rowCount() > 0);
    // Rows must be left to fetch: the member stored at the end is to meet a history that has not
    // been read to its end.
    QVERIFY(history->model()->canFetchMore({}));

    // It follows new entries while the newest are in view, and outcomes too.
    const int before = history->model()->rowCount();
    recordOnItsThread(program, alarmAt(QStringLiteral("3108"), QDateTime::currentDateTime()));
    // Nothing in the window is touched; the new alarm has to reach row 0 by the window's own
    // refreshing, within 8 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(
        history->model()->data(history->model()->index(0, 1), Qt::DisplayRole).toString(),
        QStringLiteral("3108"), 8000);
    // Reading anew starts again with one page, however many rows were loaded before.
    QCOMPARE(history->model()->rowCount(),
             HistoryModel::kPageRows); // older ones fetched again as asked
    QVERIFY(before >= HistoryModel::kPageRows);
    // Chosen again, it reads again at once.
    recordOnItsThread(program,
                      alarmAt(QStringLiteral("4444"), QDateTime::currentDateTime().addSecs(1)));
    // The same window is used again, not a second one, and it reads during the call. That is why
    // row 0 is compared at once, without polling.
    Program::child<QAction>(main, "History")->trigger();
    QCOMPARE(program.windows->loadedHistoryWindow(), history);
    QCOMPARE(history->model()->data(history->model()->index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("4444"));

    // The history is still open with rows left to fetch. Reading it must not keep the member file
    // locked, or storing this member would fail.
    click(main, "CommandAddUP");
    auto* name = Program::child<QLineEdit>(main, "Text_Name");
    name->clear();
    typeText(name, "Malee");
    program.messages.clear();
    click(main, "CommandAddData");
    QCOMPARE(program.messages.count(), 0); // stored, no "cannot store" message
    QCOMPARE(program.file.read().value(0).name, QStringLiteral("Malee"));
}

void TestHistory::deliveryReportAfterRestart()
{
    // A report can come after the station restarted: the history marks the
    // part it was matched to, by that attempt's own key, and no other.
    MemberFile file;
    file.create({named("5")});
    // Kept outside the block, because the reports after the restart must name the same key as the
    // attempts before it.
    const QString key = QUuid::createUuid().toString();
    {
        HistoryStore history;
        QVERIFY(history.open(file.path()));
        history.recordAlarm(alarmAt("5", QDateTime::currentDateTime()));
        // Both numbers get references 9 and 10, so a report matched by reference alone could mark
        // the wrong one.
        for (const auto& [position, number] : {std::pair{1, QStringLiteral("0811111111")},
                                               std::pair{2, QStringLiteral("0822222222")}}) {
            HistoryStore::AttemptEntry e = attempt(key, HistoryStore::kSent, true);
            e.position = position;
            e.number = number;
            e.messageReference = "9,10"; // a message in two parts
            // Each part with its own reference. Two parts for two numbers make four delivery rows,
            // all waiting at first.
            e.awaited = {{1, "9"}, {2, "10"}};
            history.recordAttempt(e);
        }
        // Everything must be in the file before the block ends, since the store goes away there;
        // that end is the restart. The store opened next knows only what the file holds.
        QTRY_COMPARE(history.pendingCount(), 0);
    }
    HistoryStore again;
    QVERIFY(again.open(file.path()));
    const QDateTime delivered = QDateTime::currentDateTime();
    // Both parts of the message at position 1 are delivered, each by a report of its own.
    for (int part : {1, 2})
        again.recordDelivery({key, 1, 1, part, HistoryStore::kDelivered, 0, delivered, delivered});
    again.recordDelivery({key, 2, 1, 1, HistoryStore::kDeliveryFailed, 0x41, delivered, delivered});
    // Position 2 had one attempt only. This report must neither add a row nor fall back on attempt
    // 1, whose part 1 has just been marked as failed.
    again.recordDelivery({key, 2, 2, 1, HistoryStore::kDelivered, 0, delivered, delivered}); // no such attempt
    QTRY_COMPARE(again.pendingCount(), 0);
    // Position 2, part 2 had no report, so it stays pending without a time. That it has the same
    // reference as a delivered part changes nothing.
    QCOMPARE(rows(file.path(), "SELECT position, part, reference, delivery, delivered_at IS NOT NULL "
                               "FROM kestravo_delivery ORDER BY position, part"),
             (QList<QStringList>{{"1", "1", "9", "delivered", "1"},
                                 {"1", "2", "10", "delivered", "1"},
                                 {"2", "1", "9", "failed", "1"},
                                 {"2", "2", "10", "pending", "0"}}));
}

void TestHistory::journalPlayedTwiceChangesNothing()
{
    // A crash after the database took the entries, before they left the
    // journal: at the next start they are written again, and change nothing.
    MemberFile file;
    file.create({named("5")});
    QTemporaryDir dir;
    const QString path = dir.filePath("journal.sqlite");
    const QString kept = dir.filePath("kept.sqlite");
    const QDateTime at = QDateTime::currentDateTime();
    const HistoryStore::AlarmEntry alarm = alarmAt("5", at);
    const QString key = alarm.key;
    {
        StationJournal journal;
        QVERIFY(journal.open(path));
        HistoryStore held; // nothing reaches the member file yet
        // A held store takes entries and keeps them in the journal alone, with the reason given.
        held.openHeld(file.path(), &journal, QStringLiteral("held for the test"));
        held.recordAlarm(alarm);
        HistoryStore::AttemptEntry sent = attempt(key, HistoryStore::kSent, true);
        // The part has to be awaited, or the delivery recorded next would have no row to mark.
        sent.awaited = {{1, "9"}};
        held.recordAttempt(sent);
        held.recordDelivery({key, 1, 1, 1, HistoryStore::kDelivered, 0, at, at});
        held.recordRepeat(key, at);
        held.recordEscalation(key, at, {"0899990001"});
        held.recordEvent({"guard", at, HistoryStore::kModemReady, "ready", "OK"});
        held.recordAcknowledged({key}, at);
        // One for each call above: alarm, attempt, delivery, repeat, escalation, event and
        // acknowledgment.
        QCOMPARE(held.pendingCount(), 7);
    }
    // Copied after the block, when store and journal are closed, so the copy holds all seven
    // entries. It serves as the state of the journal at the crash.
    QVERIFY(QFile::copy(path, kept));
    const QStringList tables = {"kestravo_alarm", "kestravo_sms_attempt", "kestravo_delivery",
                                "kestravo_alarm_repeat", "kestravo_escalation", "kestravo_event"};
    QList<QList<QStringList>> written;
    // The member file is the same in both runs and only the journal is put back. The second run
    // therefore offers entries that the file already has.
    for (int run = 0; run < 2; ++run) {
        // QFile::copy() does not overwrite, so the journal emptied by the run before must go
        // first.
        QFile::remove(path);
        QVERIFY(QFile::copy(kept, path));
        StationJournal journal;
        QVERIFY(journal.open(path));
        HistoryStore history;
        // Opening with the journal is enough: what waits in it is written without another call.
        // The next line waits until nothing is left.
        QVERIFY(history.open(file.path(), &journal));
        QTRY_COMPARE(history.pendingCount(), 0);
        QList<QStringList> counts;
        for (const QString& table : tables)
            counts.append(rows(file.path(), "SELECT COUNT(*) FROM " + table).value(0));
        // Counts alone would miss an entry that changes a row instead of adding one. The delivery
        // and the acknowledgment do that, so their results are compared as well.
        counts.append(rows(file.path(), "SELECT delivery FROM kestravo_delivery").value(0));
        counts.append(rows(file.path(), "SELECT acknowledged_at IS NOT NULL FROM kestravo_alarm").value(0));
        written.append(counts);
    }
    // One row in each of the six tables, then the delivery's state and 1 for an acknowledged
    // alarm.
    QCOMPARE(written[0], (QList<QStringList>{{"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"1"}, {"delivered"}, {"1"}}));
    QCOMPARE(written[1], written[0]);
}

namespace {

// Output that runs something once the first alarm is written: the export
// has read its first page by then.
class OutputThatInterrupts : public QIODevice {
public:
    explicit OutputThatInterrupts(std::function<void()> interruption) : m_interruption(std::move(interruption))
    {
        // Opened here because QIODevice refuses writes to a device that is not open.
        open(QIODevice::WriteOnly);
    }
    QByteArray written;

protected:
    // The device is written to only, so reading reports an error.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        written.append(data, size);
        // The search runs over everything written so far, so the word is found even if it was cut
        // between two writes.
        if (m_interruption && written.contains("\"room\"")) {
            // The member is emptied before the call, so the interruption runs once, even if more
            // is written while it is still running.
            const std::function<void()> interruption = std::exchange(m_interruption, nullptr);
            interruption();
        }
        // Reports the whole block as taken; a smaller number would tell the writer that some of it
        // is still to be written.
        return size;
    }

private:
    std::function<void()> m_interruption;
};

} // namespace

void TestHistory::exportReadsOneMoment()
{
    // Alarms recorded while an export pages through the history, newest
    // first, would push the rows of the next pages down: the export reads
    // one moment, and shows no alarm twice.
    MemberFile file;
    file.create({});
    file.execute("PRAGMA journal_mode = WAL"); // as the station leaves it: readers never stop writers
    HistoryStore station;
    QVERIFY(station.open(file.path()));
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    constexpr int kBefore = 1200; // more than two pages
    // Each alarm has its number as its room, so an alarm exported twice can be told from two
    // alarms.
    for (int i = 0; i < kBefore; ++i)
        station.recordAlarm(alarmAt(QString::number(i), start.addSecs(i)));
    // All of them must be in the file before the snapshot begins, or the count below would depend
    // on how far the writing had come.
    QTRY_COMPARE_WITH_TIMEOUT(station.pendingCount(), 0, 30000);

    HistoryStore reader;
    // A store of its own for reading, so the station can go on writing while the reader keeps its
    // moment.
    QVERIFY(reader.openForReading(file.path(), false));
    QVERIFY(reader.beginSnapshot());
    bool recordedMeanwhile = false;
    // Runs inside a write of the export, on this same thread, so the export stands still until the
    // three alarms are stored.
    OutputThatInterrupts out([&] {
        for (int i = 0; i < 3; ++i)
            station.recordAlarm(alarmAt("new", QDateTime::currentDateTime()));
        // Waits until they are really in the file. If they were only pending, the next pages could
        // not meet them and the test would prove nothing.
        recordedMeanwhile = QTest::qWaitFor([&] { return station.pendingCount() == 0; }, 5000);
    });
    QString error;
    // Returns the number of alarms written: 1200, without the three that came in between.
    QCOMPARE(HistoryJson::write(reader, {}, out, &error), kBefore);
    reader.endSnapshot();
    QVERIFY(recordedMeanwhile);
    // Read outside the snapshot: 1203 shows that the new alarms were there to be seen and the
    // export left them out.
    QCOMPARE(rows(file.path(), "SELECT COUNT(*) FROM kestravo_alarm").value(0).value(0), QString::number(kBefore + 3));

    QSet<QString> rooms; // each alarm of the moment has a room of its own
    const QJsonArray alarms = QJsonDocument::fromJson(out.written).object().value("alarms").toArray();
    for (const QJsonValue& alarm : alarms)
        rooms.insert(alarm.toObject().value("room").toString());
    QCOMPARE(alarms.size(), kBefore);
    // A set keeps each room once. With an alarm repeated in place of another, the array would
    // still have 1200 entries but the set fewer.
    QCOMPARE(rooms.size(), kBefore);
    QVERIFY(!rooms.contains("new"));
}


void TestHistory::appliedKeysAgeOut_data()
{
    QTest::addColumn<bool>("earlierVersionsTable");
    QTest::newRow("this version's table") << false;
    // Its keys have no day: they are dated at the first start, and stay.
    QTest::newRow("an earlier version's table") << true;
}

// The keys of the entries a database took are kept 30 days, long past any
// replay of an entry, and then go: the table does not grow for ever.
void TestHistory::appliedKeysAgeOut()
{
    QFETCH(bool, earlierVersionsTable);
    MemberFile file;
    file.create({named("5")});
    if (earlierVersionsTable) {
        // A table with the key column alone. Opening the history has to add the day to it and keep
        // the key that is there.
        sqlRows(file.path(), "CREATE TABLE kestravo_history_applied (entry_key TEXT PRIMARY KEY)");
        sqlRows(file.path(), "INSERT INTO kestravo_history_applied VALUES ('earlier')");
    } else {
        // Lets the store create its table, and closes it again at the end of this block, before
        // the test puts in its own rows.
        HistoryStore first;
        QVERIFY(first.open(file.path()));
    }
    // Year, month and day in ISO order, so that days compare correctly as text.
    const auto daysAgo = [](int days) { return QDate::currentDate().addDays(-days).toString(Qt::ISODate); };
    if (!earlierVersionsTable) {
        // One day on either side of the 30: the key of 31 days has to go and the one of 29 days to
        // stay.
        sqlRows(file.path(), QStringLiteral("INSERT INTO kestravo_history_applied VALUES ('31 days', '%1'), "
                                            "('29 days', '%2')")
                                 .arg(daysAgo(31), daysAgo(29)));
    }
    QTemporaryDir dir;
    StationJournal journal;
    QVERIFY(journal.open(dir.filePath("journal.sqlite")));
    HistoryStore history;
    QVERIFY(history.open(file.path(), &journal));
    // A new entry, so the store also adds a key of today. The old keys and the new one are then
    // seen in the same table.
    history.recordAlarm(alarmAt("5", QDateTime::currentDateTime()));
    QTRY_COMPARE(history.pendingCount(), 0);
    const QString today = daysAgo(0);
    // The undated key gets today's date, the day of the first start with it, so its 30 days begin
    // now. In the other row the key of 31 days is missing and the one of 29 keeps its own date.
    const QList<QStringList> expected =
        earlierVersionsTable ? QList<QStringList>{{"earlier", today}, {"new", today}}
                             : QList<QStringList>{{"29 days", daysAgo(29)}, {"new", today}};
    // The alarm's key is made anew in each run, so the query calls it 'new'. Sorted as text, '29
    // days' and 'earlier' both come before it, which fixes the order of the rows.
    QCOMPARE(sqlRows(file.path(), "SELECT CASE WHEN entry_key IN ('earlier', '29 days', '31 days') THEN entry_key "
                                  "ELSE 'new' END, applied_on FROM kestravo_history_applied ORDER BY 1"),
             expected);
}

QTEST_MAIN(TestHistory)
#include "test_history.moc"

#include "monitor/own_history_source.h"
#include "monitor/stations_window.h"
#include "history/history_store.h"
#include "history/station_journal.h"
#include "members/database_watch.h"
#include "members/member_copy.h"
#include "members/room_search.h"
#include "registry/member_panel.h"
#include "support/program.h"
#include "support/sql_rows.h"
#include "support/freezing_relay.h"
#include "support/test_server.h"
#include "service/station_locks.h"
#include "support/process_devices.h"
#include "support/typing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// Several stations on one PostgreSQL server, run by pg_virtualenv.
class TestSharedDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void memberAddedAtOneStationIsAlertedAtTheOther();
    void stationsReadOnlyTheRowsChanged();
    void conflictingSaves_data();
    void conflictingSaves();
    void serverStoppedDuringAnAlarm();
    void waitingHistoryOutlivesTheStation();
    void tableOfAnotherToolIsUsedWithItsRows();
    void alarmWhileTheServerIsPaused();
    void stationStartingBesideAnOpenWrite();
    void serverThatNeverAnswers();
    void stuckDatabaseThreadLeavesItsEntriesSpooled();
    void stationAloneStillUsesItsFile();
    void dutyStaffHearWhileTheServerIsAway();
    void twoStationsReportsStayTheirOwn();
    void stationsWatchEachOther();
    void everyStationsAlarmsInOneListWithWhoTookThem();
    void stationNameIsOnePerServer();
    void outageIsToldByAStationThatCanSend_data();
    void outageIsToldByAStationThatCanSend();
    void shellCommandsEndWhenTheServerStopsAnswering_data();
    void shellCommandsEndWhenTheServerStopsAnswering();

private:
    // One station: the program on the shared database, its main window up.
    struct Station {
        Station(const QString& location, const QString& name)
            : program(Program::At{location, name}), form(program.startMainWindow())
        {
        }
        QLineEdit* box(const char* name) const { return Program::child<QLineEdit>(form, name); }
        void click(const char* name) const
        {
            QTest::mouseClick(Program::child<QAbstractButton>(form, name), Qt::LeftButton);
        }
        int gridRows() const { return Program::child<QTableView>(form, "DataGrid1")->model()->rowCount(); }
        QString status() const { return form->statusBar()->currentMessage(); }

        Program program;
        MainWindow* form = nullptr;
    };

    // A new database on the server that holds one member, stored there before any station starts.
    static QString databaseWith(const MemberRecord& member)
    {
        const QString database = TestServer::newDatabase();
        MemberStore setup;
        return setup.open(database) && setup.insert(member) ? database : QString();
    }

    static int count(const QString& location, const QString& sql)
    {
        return int(sqlRows(location, sql).size());
    }
    static QStringList numbersSent(const Program& program)
    {
        QStringList numbers;
        for (const FakeModem::ReceivedSms& sms : program.modem.messages())
            numbers.append(sms.decoded.number);
        return numbers;
    }

    QTemporaryDir m_dataHome; // where each station's waiting history goes
};

void TestSharedDatabase::initTestCase()
{
    if (!TestServer::isThere())
        QSKIP("needs a PostgreSQL server: run under pg_virtualenv");
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
}

void TestSharedDatabase::memberAddedAtOneStationIsAlertedAtTheOther()
{
    const QString database = TestServer::newDatabase();
    Station office(database, "office");
    Station guard(database, "guard");
    QCOMPARE(guard.gridRows(), 0);

    // Added by the office's operator, through the panel.
    office.program.messages.answers.enqueue(true);
    guard.program.messages.clear();
    office.click("CommandAdd");
    typeText(office.box("Text_Room"), "305");
    typeText(office.box("Text_Phone_1"), "0811111111");
    office.click("CommandAddData");
    QCOMPARE(office.gridRows(), 1);

    // The guard post's grid shows it without anyone asking.
    QTRY_COMPARE_WITH_TIMEOUT(guard.gridRows(), 1, 2000);
    QCOMPARE(guard.box("Text_Room")->text(), QStringLiteral("305"));

    // And the guard post's alarm for room 305 alerts the new member.
    guard.program.alarm.sendReport(305);
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.modem.messages().size(), 1, 8000);
    QCOMPARE(numbersSent(guard.program), QStringList{"0811111111"});
    QTRY_COMPARE_WITH_TIMEOUT(count(database, "SELECT 1 FROM kestravo_alarm WHERE station = 'guard' "
                                              "AND reported_room = '305' AND member_room = '305'"),
                              1, 3000);
    // Both stations see the one history.
    const auto page = OwnHistorySource(office.program.station->history).page({}, 0, 10);
    QVERIFY(page && page->error.isEmpty());
    QCOMPARE(page->rows.size(), 1);
}

namespace {

QStringList roomsAndNames(const QVector<StoredMember>& rows)
{
    QStringList members;
    for (const StoredMember& row : rows)
        members.append(row.record.room + QLatin1Char(' ') + row.record.name);
    return members;
}

QStringList membersAt(const DatabaseThread& station)
{
    return roomsAndNames(station.lastRead());
}

// What the stations on the server at location keep in their copy.
QStringList membersInCopy(const QString& location)
{
    return roomsAndNames(MemberCopy(MemberCopy::pathFor(*DatabaseAddress::parse(location)))
                             .load()
                             .value_or(QVector<StoredMember>{}));
}

} // namespace

void TestSharedDatabase::stationsReadOnlyTheRowsChanged()
{
    const QString database = TestServer::newDatabase();
    QTemporaryDir journals;
    DatabaseThread office;
    DatabaseThread guard;
    QVERIFY(office.open(database, journals.filePath("office.sqlite"), nullptr));
    QVERIFY(guard.open(database, journals.filePath("guard.sqlite"), nullptr));
    office.start();
    guard.start();
    const auto atOffice = [&office](auto write) { return *office.withMembers(5000, write); };

    const std::optional<qint64> added =
        atOffice([](MemberStore& store) { return store.insert(MemberFile::member("305", "Malee")); });
    QVERIFY(added);
    QTRY_COMPARE_WITH_TIMEOUT(membersAt(guard), QStringList{"305 Malee"}, 2000);

    // A row stored with no notification: only a reading of every row finds it.
    sqlRows(database, "SET session_replication_role = replica; "
                      "INSERT INTO sms_1 (\"id room\", \"name\") VALUES ('999', 'Unheard')");
    QCOMPARE(atOffice([&](MemberStore& store) {
                 return store.update(*added, MemberFile::member("305", "Malee"), MemberFile::member("305", "Somchai"));
             }),
             MemberStore::WriteResult::Stored);
    QTRY_COMPARE_WITH_TIMEOUT(membersAt(guard), QStringList{"305 Somchai"}, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(membersInCopy(database), QStringList{"305 Somchai"}, 2000);
    QVERIFY(atOffice([&](MemberStore& store) { return store.remove(*added); }));
    QTRY_COMPARE_WITH_TIMEOUT(membersAt(guard), QStringList{}, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(membersAt(office), QStringList{}, 2000);

    // Every station's connection cut, and a change made before they are back:
    // the guard post reads every row once it has connected again.
    QVERIFY(!sqlRows(database, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid()")
                 .isEmpty());
    MemberStore other;
    QVERIFY(other.open(database));
    QVERIFY(other.insert(MemberFile::member("410", "Napa")));
    QTRY_COMPARE_WITH_TIMEOUT(membersAt(guard), (QStringList{"999 Unheard", "410 Napa"}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(membersInCopy(database), (QStringList{"999 Unheard", "410 Napa"}), 2000);
}

void TestSharedDatabase::conflictingSaves_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("stored");
    QTest::newRow("overwrite") << true << "Guard";
    QTest::newRow("reload") << false << "Office";
}

void TestSharedDatabase::conflictingSaves()
{
    QFETCH(bool, overwrite);
    QFETCH(QString, stored);
    const QString database = databaseWith(MemberFile::member("101", "Somchai"));
    QVERIFY(!database.isEmpty());
    Station office(database, "office");
    Station guard(database, "guard");
    QTRY_COMPARE_WITH_TIMEOUT(guard.gridRows(), 1, 2000);
    MessageLog& messages = guard.program.messages; // the last one made answers for both

    // Both begin editing the same record; the office saves first.
    messages.answers.append({true, true});
    office.click("CommandAddUP");
    guard.click("CommandAddUP");
    office.box("Text_Name")->clear();
    typeText(office.box("Text_Name"), "Office");
    office.click("CommandAddData");
    QVERIFY(!office.form->memberPanel()->isEditing());

    guard.box("Text_Name")->clear();
    typeText(guard.box("Text_Name"), "Guard");
    messages.clear();
    messages.answers.enqueue(overwrite);
    guard.click("CommandAddData");
    QCOMPARE(messages.count(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("แก้ไขจากเครื่องอื่น")));
    QVERIFY(!guard.form->memberPanel()->isEditing());

    QCOMPARE(sqlRows(database, "SELECT name FROM sms_1"), QList<QStringList>{{stored}});
    QCOMPARE(guard.box("Text_Name")->text(), stored);
    QTRY_COMPARE_WITH_TIMEOUT(office.box("Text_Name")->text(), stored, 2000);
}

void TestSharedDatabase::serverStoppedDuringAnAlarm()
{
    const QString database =
        databaseWith(MemberFile::member("101", "Somchai", "0811111111", "0822222222", "0833333333"));
    QVERIFY(!database.isEmpty());
    Station guard(database, "guard-stop");
    QTRY_COMPARE_WITH_TIMEOUT(guard.gridRows(), 1, 2000);

    QVERIFY(TestServer::stop());
    auto restart = qScopeGuard([] { TestServer::start(); });
    QTRY_VERIFY_WITH_TIMEOUT(guard.status().contains(QStringLiteral("ติดต่อฐานข้อมูลกลางไม่ได้")),
                             DatabaseWatch::kServerCheckMs * 3);

    // An alarm while the server is away alerts the numbers last read.
    guard.program.alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.modem.messages().size(), 3, 15000);
    QCOMPARE(numbersSent(guard.program),
             (QStringList{"0811111111", "0822222222", "0833333333"}));
    QVERIFY(guard.program.station->history.pendingCount() > 0);

    // Edits are refused, and say why.
    guard.program.messages.clear();
    guard.click("CommandAdd");
    QCOMPARE(guard.program.messages.count(), 1);
    QVERIFY(guard.program.messages.last().text.contains(QStringLiteral("ติดต่อฐานข้อมูลกลางไม่ได้")));
    QVERIFY(!guard.form->memberPanel()->isEditing());

    // A station started while the server is away alerts the members it read last time.
    Station restarted(database, "guard-restarted");
    QVERIFY(restarted.program.database.state().away);
    QCOMPARE(restarted.gridRows(), 1); // shown to look at
    QCOMPARE(restarted.box("Text_Name")->text(), QString("Somchai"));
    restarted.program.alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(restarted.program.modem.messages().size(), 3, 15000);
    QCOMPARE(numbersSent(restarted.program),
             (QStringList{"0811111111", "0822222222", "0833333333"}));

    // Back: the history is written, once.
    restart.dismiss();
    QVERIFY(TestServer::start());
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.station->history.pendingCount(), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(restarted.program.station->history.pendingCount(), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(restarted.gridRows(), 1, DatabaseWatch::kServerCheckMs * 3);
    QTRY_VERIFY2_WITH_TIMEOUT(!guard.status().contains(QStringLiteral("ติดต่อฐานข้อมูลกลางไม่ได้")),
                              qPrintable(guard.program.database.state().lastError), DatabaseWatch::kServerCheckMs * 3);
    QTest::qWait(HistoryStore::kRetryMs + 500); // a second writing would come by now
    QCOMPARE(sqlRows(database, "SELECT station FROM kestravo_alarm WHERE reported_room = '101' "
                               "AND member_name = 'Somchai' ORDER BY station"),
             (QList<QStringList>{{"guard-restarted"}, {"guard-stop"}}));
    QCOMPARE(count(database, "SELECT 1 FROM kestravo_sms_attempt WHERE verdict = 'sent'"), 6);
}

void TestSharedDatabase::waitingHistoryOutlivesTheStation()
{
    const QString database = TestServer::newDatabase();
    QTemporaryDir dir;
    const QString spool = dir.filePath("journal.sqlite");
    {
        StationJournal journal;
        QVERIFY(journal.open(spool));
        HistoryStore history;
        QVERIFY(history.open(database, &journal));
        QVERIFY(TestServer::stop());
        history.recordAlarm({"key-1", "guard", QDateTime::currentDateTime(), "101",
                             HistoryStore::kNamed, "101", "Somchai", "Jaidee"});
        history.recordAttempt({"key-1", "0811111111", 1, 1, "gsm7", 1, HistoryStore::kSent, true,
                               "+CMGS: 7", "7", {}, QDateTime::currentDateTime(),
                               QDateTime::currentDateTime()});
        QCOMPARE(history.pendingCount(), 2);
    } // the station ends while the server is away
    QVERIFY(TestServer::start());

    StationJournal journal;
    QVERIFY(journal.open(spool));
    HistoryStore again;
    QVERIFY(again.open(database, &journal));
    QCOMPARE(again.pendingCount(), 0);
    QCOMPARE(sqlRows(database, "SELECT alarm_key, member_name FROM kestravo_alarm"),
             (QList<QStringList>{{"key-1", "Somchai"}}));
    QCOMPARE(sqlRows(database, "SELECT number, attempt, final FROM kestravo_sms_attempt"),
             (QList<QStringList>{{"0811111111", "1", "1"}}));
    QCOMPARE(count(spool, "SELECT 1 FROM waiting"), 0);

    // An entry the server took just before the station stopped is not kept
    // twice when it is written again from the waiting file.
    again.recordAlarm({"key-1", "guard", QDateTime::currentDateTime(), "101",
                       HistoryStore::kNamed, "101", "Somchai", "Jaidee"});
    again.recordAttempt({"key-1", "0811111111", 1, 1, "gsm7", 1, HistoryStore::kSent, true,
                         "+CMGS: 7", "7", {}, QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    QCOMPARE(again.pendingCount(), 0);
    QCOMPARE(count(database, "SELECT 1 FROM kestravo_alarm"), 1);
    QCOMPARE(count(database, "SELECT 1 FROM kestravo_sms_attempt"), 1);
}

void TestSharedDatabase::tableOfAnotherToolIsUsedWithItsRows()
{
    const QString database = TestServer::newDatabase();
    sqlRows(database, "CREATE TABLE sms_1 (\"id room\" TEXT, \"name\" TEXT, \"sername\" TEXT, "
                      "\"phone1\" TEXT, \"phone2\" TEXT, \"phone3\" TEXT, \"data sms\" TEXT)");
    sqlRows(database, "INSERT INTO sms_1 VALUES ('0312', 'Somchai', 'Jaidee', '0811111111', "
                      "'0822222222', '0833333333', 'Emergency'), "
                      "('101', 'Malee', NULL, '0844444444', NULL, NULL, 'Help')");

    MemberStore store;
    QVERIFY(store.open(database));
    QVERIFY2(store.isReady(), qPrintable(store.lastError()));
    const QVector<StoredMember> rows = *store.loadAll();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].rowId != rows[1].rowId);
    QCOMPARE(rows[1].record.surname, QString());
    RoomSearch search;
    search.setAddress(*DatabaseAddress::parse(database));
    const RoomSearch::Result found = search.find("312", true);
    QVERIFY2(found.answered && found.member, qPrintable(found.error));
    QCOMPARE(found.member->record.name, QStringLiteral("Somchai"));
    // A NULL is shown as empty, and a save checks it as such.
    QCOMPARE(store.update(rows[1].rowId, rows[1].record, MemberFile::member("101", "Malee")),
             MemberStore::WriteResult::Stored);
    QCOMPARE(sqlRows(database, "SELECT \"id room\", \"name\" FROM sms_1 ORDER BY \"id room\""),
             (QList<QStringList>{{"0312", "Somchai"}, {"101", "Malee"}}));
}

void TestSharedDatabase::stationAloneStillUsesItsFile()
{
    Program alone({MemberFile::member("101")});
    QVERIFY(!alone.database.state().server);
    alone.alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(alone.modem.messages().size(), 3, 8000);
    QTRY_COMPARE_WITH_TIMEOUT(count(alone.file.path(), "SELECT 1 FROM kestravo_alarm"), 1, 3000);
}

void TestSharedDatabase::alarmWhileTheServerIsPaused()
{
    const QString database =
        databaseWith(MemberFile::member("101", "Somchai", "0811111111", "0822222222", "0833333333"));
    QVERIFY(!database.isEmpty());
    Station guard(database, "guard-paused");
    QTRY_COMPARE_WITH_TIMEOUT(guard.gridRows(), 1, 2000);

    QVERIFY(TestServer::pause());
    auto resume = qScopeGuard([] { TestServer::resume(); });
    QTest::qWait(DatabaseWatch::kServerCheckMs + 500); // the database thread is held by now

    // Three SMS as fast as with the server there: the room search gives up
    // after its deadline and the members last read answer.
    QElapsedTimer sinceReport;
    sinceReport.start();
    guard.program.alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.modem.messages().size(), 3, 10000);
    QVERIFY2(sinceReport.elapsed() < 8000, qPrintable(QString::number(sinceReport.elapsed())));
    QCOMPARE(numbersSent(guard.program), (QStringList{"0811111111", "0822222222", "0833333333"}));
    const QList<Alarm> alarms = guard.program.station->desk.unacknowledged();
    QCOMPARE(alarms.size(), 1);
    QVERIFY(alarms[0].alert.fromLastRead);
    QVERIFY(Program::child<QLabel>(guard.form, "Label_alarm_list")
                ->text()
                .contains(QStringLiteral("จากข้อมูลที่อ่านไว้)")));
    QTRY_VERIFY(guard.status().contains(QStringLiteral("ฐานข้อมูลตอบช้า")));

    // Back: the history waited in the spool and is written once.
    resume.dismiss();
    QVERIFY(TestServer::resume());
    QTRY_COMPARE_WITH_TIMEOUT(count(database, "SELECT 1 FROM kestravo_sms_attempt WHERE verdict = 'sent'"),
                              3, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.station->history.pendingCount(), 0, 10000);
    QCOMPARE(count(database, "SELECT 1 FROM kestravo_alarm WHERE reported_room = '101'"), 1);
    // The warning goes with the fault, without waiting for another alarm.
    QTRY_VERIFY_WITH_TIMEOUT(!guard.status().contains(QStringLiteral("ฐานข้อมูลตอบช้า")), 5000);
}

void TestSharedDatabase::stationStartingBesideAnOpenWrite()
{
    const QString database = databaseWith(MemberFile::member("101", "Somchai", "0811111111", "--", "--"));
    QVERIFY(!database.isEmpty());
    Station office(database, "office-open-write");
    QTRY_COMPARE_WITH_TIMEOUT(office.gridRows(), 1, 2000);

    // Another program holds a write on the members open (an import at
    // another station, say) while a new station starts.
    const QString holder = QUuid::createUuid().toString();
    {
        QSqlDatabase db = DatabaseAddress::parse(database)->addConnection(holder);
        QVERIFY(db.open());
        QVERIFY(db.transaction());
        QSqlQuery write(db);
        QVERIFY(write.exec("UPDATE sms_1 SET \"data sms\" = 'held' WHERE \"id room\" = '101'"));
        QElapsedTimer starting;
        starting.start();
        Station guard(database, "guard-open-write");
        QVERIFY2(starting.elapsed() < 3000, qPrintable(QString::number(starting.elapsed())));

        // The office's alarm is searched on the server, not held behind the start.
        office.program.alarm.sendReport(101);
        QTRY_COMPARE_WITH_TIMEOUT(office.program.modem.messages().size(), 1, 6000);
        QVERIFY(!office.program.station->desk.unacknowledged().value(0).alert.fromLastRead);
        db.rollback();
    }
    QSqlDatabase::removeDatabase(holder);
}

void TestSharedDatabase::serverThatNeverAnswers()
{
    // A host that takes connections and never says a word.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
    const QString address =
        QStringLiteral("postgresql://kestravo@127.0.0.1:%1/kestravo").arg(silent.serverPort());
    // What this station read from the server the last time it could.
    QVERIFY(MemberCopy(MemberCopy::pathFor(*DatabaseAddress::parse(address)))
                .save({{1, MemberFile::member("101", "Somchai", "0811111111", "--", "--")}}));

    QElapsedTimer starting;
    starting.start();
    Station guard(address, "guard-silent");
    QVERIFY2(starting.elapsed() < 5000, qPrintable(QString::number(starting.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(guard.status().contains(QStringLiteral("ติดต่อฐานข้อมูลกลางไม่ได้")), 5000);

    // The GUI thread is never held while the station tries the server again.
    QElapsedTimer tick;
    qint64 longestGapMs = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        longestGapMs = std::max(longestGapMs, tick.restart());
    });
    tick.start();
    ticker.start(20);
    guard.program.alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(guard.program.modem.messages().size(), 1, 6000);
    QTest::qWait(DatabaseWatch::kServerCheckMs * 2);
    ticker.stop();
    QVERIFY2(longestGapMs < 500, qPrintable(QString::number(longestGapMs)));
    QCOMPARE(numbersSent(guard.program), QStringList{"0811111111"});
}

void TestSharedDatabase::stuckDatabaseThreadLeavesItsEntriesSpooled()
{
    const QString database = TestServer::newDatabase();
    QTemporaryDir dir;
    const QString spool = dir.filePath("waiting.sqlite");
    auto thread = std::make_unique<DatabaseThread>();
    QVERIFY(thread->open(database, spool, nullptr));
    QVERIFY(TestServer::pause());
    auto resume = qScopeGuard([] { TestServer::resume(); });
    // The database thread is held in a driver call...
    (void)thread->findRoom("101");
    // ...while alarms are still recorded.
    thread->history().recordAlarm({"key-stuck", "guard", QDateTime::currentDateTime(), "101",
                                   HistoryStore::kNotFound, {}, {}, {}});
    QElapsedTimer ending;
    ending.start();
    QVERIFY(!thread->stop(1000)); // held: the program leaves it behind
    QVERIFY(ending.elapsed() < 2500);
    QCOMPARE(count(spool, "SELECT 1 FROM waiting"), 1);
    resume.dismiss();
    QVERIFY(TestServer::resume());
    thread.reset(); // once the server answers, it ends
}

void TestSharedDatabase::dutyStaffHearWhileTheServerIsAway()
{
    const QString database = TestServer::newDatabase();
    {
        Program first(Program::At{database, "duty"});
        sqlRows(database, "INSERT INTO sms_1 (\"id room\", \"name\", \"phone1\", \"phone2\", \"phone3\", "
                          "\"data sms\") VALUES ('101', 'Somchai', '0811111111', '--', '--', 'Help')");
        QString error;
        QVERIFY2(first.database.saveDutySettings({{"duty_numbers", "0899990001"}, {"escalate_minutes", "2"}}, &error),
                 qPrintable(error));
        QVERIFY(first.database.readMembers(5000));
        // A reading that fails keeps the settings it had.
        QVERIFY(TestServer::stop());
        first.database.readMembers(5000);
        QCOMPARE(first.database.dutySettings().numbers, QStringList{"0899990001"});
    }
    // Started while the server is away: the settings kept in the journal escalate.
    Program again(Program::At{database, "duty"});
    auto restart = qScopeGuard([] { TestServer::start(); });
    QCOMPARE(again.database.dutySettings().numbers, QStringList{"0899990001"});
    again.station->desk.setEscalationMinute(100);
    again.alarm.sendReport(101);
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(again.modem.messages().begin(), again.modem.messages().end(),
                                         [](const FakeModem::ReceivedSms& sms) {
                                             return sms.decoded.number == "0899990001";
                                         }),
                             20000);
}

void TestSharedDatabase::twoStationsReportsStayTheirOwn()
{
    // Both modems number their messages 7 and both send to the same police
    // number; the network fails station one's and delivers station two's.
    const QString database = TestServer::newDatabase();
    Program one(Program::At{database, "one"});
    Program two(Program::At{database, "two"});
    sqlRows(database, "INSERT INTO sms_1 (\"id room\", \"name\", \"phone1\", \"phone2\", \"phone3\", "
                      "\"data sms\") VALUES ('101', 'Somchai', '--', '--', '0191234567', 'Help')");
    for (Program* station : {&one, &two}) {
        station->modem.behaviour.fixedReference = 7;
        station->modem.behaviour.reports = FakeModem::Reports::Direct;
        station->sender().checkModem(); // sets the reports up
    }
    one.modem.behaviour.deliveryFails = true;
    QTRY_VERIFY_WITH_TIMEOUT(one.sender().modemStatus().reportsOffered && two.sender().modemStatus().reportsOffered &&
                                 one.sender().activity() == SmsSender::Activity::Idle &&
                                 two.sender().activity() == SmsSender::Activity::Idle,
                             10000);
    for (Program* station : {&one, &two})
        station->alarm.sendReport(101);
    QTRY_COMPARE_WITH_TIMEOUT(sqlRows(database, "SELECT a.station, d.delivery FROM kestravo_delivery d "
                                                "JOIN kestravo_alarm a ON a.alarm_key = d.alarm_key "
                                                "ORDER BY a.station"),
                              (QList<QStringList>{{"one", "failed"}, {"two", "delivered"}}), 20000);
}

namespace {

// What the duty numbers were told by these stations, each message once
// (a long one joined from its parts), that contains words.
QStringList dutyNotices(const QList<Program*>& stations, const QString& words)
{
    QStringList told;
    for (Program* station : stations) {
        const QMap<QString, QString> byNumber = station->modem.textsByNumber("08999");
        for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
            if (it.value().contains(words))
                told.append(it.key());
        }
    }
    told.sort();
    return told;
}

// A station in a process of its own, on simulated devices, to be stopped
// (SIGSTOP) and let go on (SIGCONT); killed at the end.
struct StationProcess {
    FakeAlarmDevice alarm;
    FakeModem modem;
    QProcess process;

    StationProcess(const QString& database, const QString& name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KESTRAVO_TEST_NAME_KEEP_MS", "1000"); // a name's lock looked at each second
        process.setProcessEnvironment(env);
        process.start(KESTRAVO_BINARY, {"--database", database, "--station", name, "--alarm-port",
                                        alarm.devicePath(), "--modem-port", modem.devicePath()});
    }
    ~StationProcess()
    {
        signal(SIGCONT);
        process.kill();
        process.waitForFinished(5000);
    }
    void signal(int number) { ::kill(pid_t(process.processId()), number); }
};

bool sees(Program& station, const QString& name, bool silent)
{
    for (const StationBeat& other : station.database.otherStations()) {
        if (other.name == name)
            return other.silent == silent;
    }
    return false;
}

} // namespace

// An alarm at one station is in the other's list within 2 s; a take at one
// desk is seen at the other; a take no desk renews lapses, and its
// acknowledgement closes the alarm in every list.
void TestSharedDatabase::everyStationsAlarmsInOneListWithWhoTookThem()
{
    const QString database = TestServer::newDatabase();
    Station office(database, "office");
    Station guard(database, "guard");
    guard.program.station->database.setTakeLease(3);
    office.program.messages.answers.enqueue(true);
    office.click("CommandAdd");
    typeText(office.box("Text_Room"), "305");
    office.click("CommandAddData");
    QTRY_COMPARE_WITH_TIMEOUT(guard.gridRows(), 1, 2000);

    Program::child<QAction>(office.form, "Stations")->trigger();
    auto* atOffice = Program::topLevel<StationsWindow>();
    QVERIFY(atOffice);
    auto* officeList = Program::child<QTableWidget>(atOffice, "Grid_open_alarms");
    guard.program.alarm.sendReport(305);
    QElapsedTimer seen;
    seen.start();
    QTRY_VERIFY_WITH_TIMEOUT(officeList->rowCount() == 1 && officeList->item(0, 0)->text() == "guard", 2000);
    QVERIFY2(seen.elapsed() < 2000, qPrintable(QString::number(seen.elapsed())));
    QVERIFY(officeList->item(0, 1)->text().startsWith("305"));
    QVERIFY(officeList->item(0, 4)->text().isEmpty());
    QVERIFY(Program::child<QLabel>(atOffice, "Label_read_at")->text().startsWith(QStringLiteral("อ่านล่าสุด ")));

    // Taken at the guard's desk (a lease of 3 s here): the office sees who.
    Program::child<QAction>(guard.form, "Stations")->trigger();
    StationsWindow* atGuard = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* stations = qobject_cast<StationsWindow*>(window); stations && stations != atOffice)
            atGuard = stations;
    }
    QVERIFY(atGuard);
    auto* guardList = Program::child<QTableWidget>(atGuard, "Grid_open_alarms");
    QTRY_COMPARE_WITH_TIMEOUT(guardList->rowCount(), 1, 2000);
    atGuard->takeAlarm(0);
    QTRY_VERIFY_WITH_TIMEOUT(officeList->item(0, 4)->text().startsWith("guard, "), 3000);
    // The office cannot take it while the lease holds (the boxes of both
    // stations reach the log made last).
    MessageLog& boxes = guard.program.messages;
    boxes.shown.clear();
    atOffice->takeAlarm(0);
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.shown.isEmpty() && boxes.shown.last().text == QStringLiteral("มีผู้รับเรื่องนี้แล้ว"),
                             3000);
    QVERIFY(officeList->item(0, 4)->text().startsWith("guard, "));
    // The guard's desk goes without renewing: the take lapses.
    delete atGuard;
    QTRY_VERIFY_WITH_TIMEOUT(officeList->item(0, 4)->text().isEmpty(), 6000);

    // Acknowledged at its own station: gone from every list.
    Program::child<QAbstractButton>(guard.form, "Command_Stop")->click();
    QTRY_VERIFY(guard.program.station->desk.unacknowledged().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(officeList->rowCount(), 0, 3000);
}

void TestSharedDatabase::stationNameIsOnePerServer()
{
    const QString database = TestServer::newDatabase();
    StationProcess first(database, "guard");
    QTRY_VERIFY_WITH_TIMEOUT(holdsDevice(first.process.processId(), first.alarm.devicePath()) &&
                                 StationLocks::holderOf(first.alarm.devicePath()),
                             15000);
    // Another station of the same name, on its own ports, on another machine as far as the server knows.
    // (The desk then shows the refusal in a box, and exits 3 once it is closed.)
    StationProcess twin(database, "guard");
    QString said;
    QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(twin.process.readAllStandardError()))
                                 .contains(QStringLiteral("สถานีชื่อ guard ทำงานอยู่แล้ว")),
                             20000);
    QVERIFY2(said.contains(QStringLiteral("kestravo:guard:pid-%1").arg(first.process.processId())), qPrintable(said));
    QVERIFY(!StationLocks::holderOf(twin.alarm.devicePath())); // it took nothing
    // Other names share the server.
    const auto holdsName = [&database](const StationProcess& station, const char* name) {
        const QString who = QStringLiteral("kestravo:%1:pid-%2@").arg(name).arg(station.process.processId());
        const QList<QStringList> holders = sqlRows(
            database, "SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                      "WHERE l.locktype = 'advisory' AND l.granted");
        return std::any_of(holders.cbegin(), holders.cend(), [&](const QStringList& row) { return row.value(0).startsWith(who); });
    };
    QVERIFY(holdsName(first, "guard"));
    StationProcess office(database, "office");
    QTRY_VERIFY_WITH_TIMEOUT(holdsName(office, "office"), 15000);
    // The name's lock ends with its station: one started right after a kill runs.
    first.signal(SIGKILL);
    QTRY_COMPARE(first.process.state(), QProcess::NotRunning);
    StationProcess next(database, "guard");
    QTRY_VERIFY_WITH_TIMEOUT(holdsName(next, "guard"), 15000);
    QCOMPARE(next.process.state(), QProcess::Running);

    // The name's session ended by the server (a restart, a dropped
    // connection): the station takes its name again.
    const auto session = [&database](const StationProcess& station) {
        const QList<QStringList> rows = sqlRows(
            database, QStringLiteral("SELECT a.pid FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                     "WHERE l.locktype = 'advisory' AND l.granted "
                                     "AND a.application_name LIKE 'kestravo:guard:pid-%1@%'")
                          .arg(station.process.processId()));
        return rows.value(0).value(0);
    };
    const auto endSession = [&database](const StationProcess& station) {
        sqlRows(database, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE application_name LIKE 'kestravo:guard:pid-%1@%'")
                              .arg(station.process.processId()));
    };
    const QString ended = session(next);
    QVERIFY(!ended.isEmpty());
    endSession(next);
    QTRY_VERIFY_WITH_TIMEOUT(!session(next).isEmpty() && session(next) != ended, 10000);
    // Ended again with a twin starting at once: the twin is refused, or it
    // took the name first and the station says so. Never two in silence.
    endSession(next);
    StationProcess late(database, "guard");
    QString lateSaid, nextSaid;
    QTRY_VERIFY_WITH_TIMEOUT(
        (lateSaid += QString::fromUtf8(late.process.readAllStandardError())).contains("สถานีชื่อ guard ทำงานอยู่แล้ว") ||
            (nextSaid += QString::fromUtf8(next.process.readAllStandardError())).contains("สถานีอื่นใช้ชื่อ guard"),
        20000);
}

void TestSharedDatabase::stationsWatchEachOther()
{
    const QString database = TestServer::newDatabase();
    // A station in a process of its own, to be stopped; two that watch.
    StationProcess gone(database, "gone");
    QVERIFY(gone.process.waitForStarted(10000));
    Program one(Program::At{database, "one"});
    Program two(Program::At{database, "two"});
    QString error;
    QVERIFY2(one.database.saveDutySettings({{"duty_numbers", "0899990001,0899990002"}}, &error), qPrintable(error));
    // Two reads the settings again, as every station does now and then.
    QVERIFY(two.database.readMembers().has_value());
    QCOMPARE(two.database.dutySettings().numbers.size(), 2);
    for (Program* station : {&one, &two}) {
        station->database.setSilentAfter(3);
        station->station->notices.setBeatInterval(300);
    }
    QTRY_VERIFY_WITH_TIMEOUT(sees(one, "gone", false) && sees(two, "gone", false), 30000);
    QTRY_VERIFY(sees(one, "two", false) && sees(two, "one", false));

    // Stopped: the duty numbers hear it once, from one of the two.
    gone.signal(SIGSTOP);
    const QString silentWords = QStringLiteral("สถานี gone ไม่ตอบตั้งแต่");
    const QStringList bothDutyNumbers{"0899990001", "0899990002"};
    QTRY_COMPARE_WITH_TIMEOUT(dutyNotices({&one, &two}, silentWords), bothDutyNumbers, 30000);
    MainWindow* window = one.startMainWindow();
    QTRY_COMPARE(Program::child<QLabel>(window, "Label_stations")->text(), QStringLiteral("สถานีอื่น 2: ไม่ตอบ 1"));
    QTest::qWait(1500); // five more beats each: nothing more
    QCOMPARE(dutyNotices({&one, &two}, silentWords), bothDutyNumbers);

    // Going on: shown alive again, and told once.
    gone.signal(SIGCONT);
    QTRY_VERIFY_WITH_TIMEOUT(sees(one, "gone", false) && sees(two, "gone", false), 40000);
    const QString backWords = QStringLiteral("สถานี gone กลับมาทำงานแล้ว");
    QTRY_COMPARE_WITH_TIMEOUT(dutyNotices({&one, &two}, backWords), bothDutyNumbers, 30000);
    QTRY_COMPARE(Program::child<QLabel>(window, "Label_stations")->text(), QStringLiteral("สถานีอื่น 2: ปกติ"));
    QTest::qWait(1500);
    QCOMPARE(dutyNotices({&one, &two}, backWords), bothDutyNumbers);
}

void TestSharedDatabase::outageIsToldByAStationThatCanSend_data()
{
    QTest::addColumn<bool>("modemDead");
    // It never claims the outage.
    QTest::newRow("modem dead") << true;
    // It claims the outage while its modem is ready, its notice never
    // leaves, and it gives the claim up.
    QTest::newRow("network refuses every SMS") << false;
}

// A station that cannot send watches another go silent first; a station
// that can send starts afterwards, and it is the one that tells.
void TestSharedDatabase::outageIsToldByAStationThatCanSend()
{
    QFETCH(bool, modemDead);
    const QString database = TestServer::newDatabase();
    StationProcess gone(database, "gone");
    QVERIFY(gone.process.waitForStarted(10000));
    Program unable(Program::At{database, "unable"});
    QString error;
    QVERIFY2(unable.database.saveDutySettings({{"duty_numbers", "0899990001,0899990002"}}, &error),
             qPrintable(error));
    if (modemDead) {
        unable.modem.behaviour.answers = false;
    } else {
        unable.modem.behaviour.submitAnswer = FakeModem::SubmitAnswer::CmsError;
        unable.modem.behaviour.cmsError = "500";
    }
    unable.sender().checkModem();
    if (modemDead)
        QTRY_VERIFY_WITH_TIMEOUT(!unable.sender().modemStatus().isReady(), 20000);
    unable.database.setSilentAfter(3);
    unable.station->notices.setBeatInterval(300);
    unable.station->notices.setClaimGiveUpAfter(3000);
    QTRY_VERIFY_WITH_TIMEOUT(sees(unable, "gone", false), 30000);

    gone.signal(SIGSTOP);
    QTRY_VERIFY_WITH_TIMEOUT(sees(unable, "gone", true), 30000);
    const QString claimed = "SELECT told_by FROM kestravo_station_outage WHERE station = 'gone'";
    if (modemDead) {
        QTest::qWait(1000); // three beats: none claims
        QCOMPARE(sqlRows(database, claimed), QList<QStringList>());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(sqlRows(database, claimed), (QList<QStringList>{{"unable"}}), 10000);
    }

    Program able(Program::At{database, "able"});
    QVERIFY(able.database.readMembers().has_value());
    able.database.setSilentAfter(3);
    able.station->notices.setBeatInterval(300);
    const QString silentWords = QStringLiteral("สถานี gone ไม่ตอบตั้งแต่");
    QTRY_COMPARE_WITH_TIMEOUT(dutyNotices({&able}, silentWords), (QStringList{"0899990001", "0899990002"}),
                              30000);
    QCOMPARE(sqlRows(database, claimed), (QList<QStringList>{{"able"}}));
}

void TestSharedDatabase::shellCommandsEndWhenTheServerStopsAnswering_data()
{
    // How many times the server says "ready" on a connection before the
    // relay goes silent: at the first query, amid the driver's own set-up,
    // and amid the command's queries (each command's connections see 7 to
    // 16 when nothing freezes).
    QTest::addColumn<int>("readyBeforeFreezing");
    QTest::newRow("silent once connected") << 1;
    QTest::newRow("silent amid the set-up") << 3;
    QTest::newRow("silent amid the queries") << 6;
}

void TestSharedDatabase::shellCommandsEndWhenTheServerStopsAnswering()
{
    QFETCH(int, readyBeforeFreezing);
    const QString database = TestServer::newDatabase();
    // The tables are there: the commands get as far as they can.
    QProcess setUp;
    setUp.start(KESTRAVO_BINARY, {"--database", database, "--set", "escalate_minutes=3"});
    QVERIFY(setUp.waitForFinished(15000));
    QCOMPARE(setUp.exitCode(), 0);

    FreezingRelay relay(quint16(qEnvironmentVariableIntValue("PGPORT")), readyBeforeFreezing);
    const QString throughRelay = QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
                                     .arg(qEnvironmentVariable("PGUSER"))
                                     .arg(relay.port())
                                     .arg(DatabaseAddress::parse(database)->databaseName);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PGSSLMODE", "disable");
    env.insert("PGGSSENCMODE", "disable");
    const QList<QStringList> commands{
        {"--history", "--json"},
        {"--check", "--alarm-port", "/dev/null", "--modem-port", "/dev/null"},
        {"--set"},
        {"--set", "escalate_minutes=4"},
    };
    std::vector<std::unique_ptr<QProcess>> running;
    QElapsedTimer clock;
    clock.start();
    for (const QStringList& command : commands) {
        running.push_back(std::make_unique<QProcess>());
        running.back()->setProcessEnvironment(env);
        running.back()->start(KESTRAVO_BINARY, QStringList{"--database", throughRelay} + command);
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(running.begin(), running.end(),
                                         [](const auto& p) { return p->state() == QProcess::NotRunning; }),
                             20000);
    QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    for (const auto& process : running) {
        const QString said = QString::fromUtf8(process->readAllStandardError());
        QVERIFY2(process->exitCode() != 0, qPrintable(process->arguments().join(' ')));
        QVERIFY2(said.contains(QStringLiteral("127.0.0.1:%1").arg(relay.port())), qPrintable(said));
    }
}

QTEST_MAIN(TestSharedDatabase)
#include "test_shared_database.moc"

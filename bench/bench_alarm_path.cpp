// kestravo-bench-alarm-path [--members N] [--attempts N]: a station on a
// PostgreSQL server holding N members (100,000 unless told) and a history of
// N attempts (1,000,000 unless told). Prints the time from an alarm report
// on the line to the modem's first byte, less the design's fixed waits, in
// four conditions (the server paused, another station changing the members
// so that every station reads them again, a filter of the whole history
// running, a modal box open), and the GUI thread's longest stall while the
// members are read again, the history is filtered, 10,000 members are
// imported and the server is paused for 10 s. First, on a member file, what
// the station's journal adds to the alarm path (with it and without it) and
// how long a start takes to resume 10,000 alarms left in a journal. Run it
// under pg_virtualenv.
#include "bench_report.h"
#include "app/station.h"
#include "app/window_directory.h"
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "monitor/history_model.h"
#include "monitor/main_window.h"
#include "station/database_thread.h"
#include "members/database_watch.h"
#include "members/member_store.h"
#include "history/station_journal.h"
#include "support/member_file.h"

#include <algorithm>
#include "support/test_server.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// The sender pauses before its first attempt; the bench measures the rest.
constexpr int kPausesMs = SmsSender::kPausesBeforeAttempt * SmsSender::kPauseBeforeAttemptMs;
constexpr int kImportRows = 10000;
constexpr int kPausedMs = 10000;

MemberRecord memberOf(int room)
{
    return {QString::number(room), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"),
            QStringLiteral("0811111111"), QStringLiteral("--"), QStringLiteral("--"),
            QStringLiteral("Emergency")};
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The GUI thread's longest lateness of a 10 ms timer while it runs.
class StallMeter : public QObject {
public:
    StallMeter()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longestMs = std::max(m_longestMs, m_clock.restart() - kTickMs);
        });
    }
    void start()
    {
        m_longestMs = 0;
        m_clock.start();
        m_timer.start(kTickMs);
    }
    qint64 stop()
    {
        m_timer.stop();
        return m_longestMs;
    }

private:
    static constexpr int kTickMs = 10;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
};

struct Bench {
    FakeAlarmDevice alarm;
    FakeModem modem;
    DatabaseThread database;
    std::unique_ptr<Station> station;
    std::unique_ptr<WindowDirectory> windows;

    // Report to first modem byte less the pauses before an attempt; the poll is run
    // by hand once the report is in, so that the wait for the tick is left out.
    double reportToModem(int room)
    {
        const int before = modem.received().size();
        alarm.sendReport(room);
        waitMs(100);
        QElapsedTimer clock;
        qint64 firstByteNs = -1;
        QEventLoop untilModem;
        auto watching = QObject::connect(&modem, &FakeModem::bytesReceived, &untilModem, [&] {
            if (firstByteNs < 0 && modem.received().size() > before)
                firstByteNs = clock.nsecsElapsed();
            untilModem.quit();
        });
        QTimer::singleShot(10000, &untilModem, &QEventLoop::quit);
        clock.start();
        station->watch.poll();
        untilModem.exec();
        QObject::disconnect(watching);
        // Done, the readiness check that follows an alert included.
        (void)QTest::qWaitFor([&] { return !station->sender.isBusy(); }, 30000);
        waitMs(200);
        (void)QTest::qWaitFor([&] { return station->sender.activity() == SmsSender::Activity::Idle; }, 30000);
        station->desk.acknowledgeAll();
        return firstByteNs < 0 ? 1e9 : firstByteNs / 1e6 - kPausesMs;
    }
};

double percentile(QVector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 1e9 : values.at(std::min<int>(values.size() - 1, int(share * values.size())));
}

// Report to first modem byte on a member file, a station with its journal
// or without one (the history then waits in memory).
QVector<double> alarmPathOnAFile(bool withJournal, int alarms)
{
    MemberFile file;
    QVector<MemberRecord> rows;
    for (int room = 1; room <= alarms; ++room)
        rows.append(memberOf(room));
    file.create(rows);
    QTemporaryDir dataHome;
    Bench bench;
    if (!bench.database.open(file.path(), withJournal ? dataHome.filePath("journal.sqlite") : QString(), nullptr))
        return {};
    bench.station = std::make_unique<Station>(bench.database, PortMap{bench.alarm.devicePath(), bench.modem.devicePath()}, "bench");
    bench.station->start();
    (void)QTest::qWaitFor([&] { return bench.station->sender.modemStatus().checkedAt.isValid(); }, 15000);
    QMetaObject::invokeMethod(bench.station->watch.findChild<QTimer*>("Timer_chk_get_data"), &QTimer::stop,
                              Qt::BlockingQueuedConnection);
    QVector<double> times;
    for (int room = 1; room <= alarms; ++room)
        times.append(bench.reportToModem(room));
    bench.station.reset();
    return times;
}

// A start that finds `alarms` alarms in its journal, each with three numbers
// to send: the journal read back and every alert queued again.
double resumeTime(int alarms)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("journal.sqlite");
    {
        StationJournal journal;
        if (!journal.open(path))
            return 1e9;
        for (int room = 1; room <= alarms; ++room) {
            Alert alert;
            alert.key = QStringLiteral("bench-%1").arg(room);
            alert.readAt = QDateTime::currentDateTime();
            alert.reportedRoom = QString::number(room);
            MemberRecord record = memberOf(room);
            record.phone2 = QStringLiteral("0822222222");
            record.phone3 = QStringLiteral("0191919191");
            alert.member = StoredMember{room, record};
            journal.recordAlarm(alert, true, HistoryWrite::of(QStringLiteral("SELECT 1"), {}));
        }
    }
    QElapsedTimer clock;
    clock.start();
    StationJournal journal;
    journal.open(path);
    const StationJournal::State state = journal.readBack();
    SendQueue queue;
    for (const SendQueue::KeptAlert& kept : state.queued)
        queue.resume(kept);
    const double ms = clock.nsecsElapsed() / 1e6;
    return state.unacknowledged.size() == alarms && queue.waitingAlerts().size() == alarms - 1 ? ms : 1e9;
}

void fillHistory(const QString& database, int attempts)
{
    const QString sql = QStringLiteral(
        "INSERT INTO kestravo_alarm (alarm_key, station, read_at, read_at_utc, reported_room, found, "
        "member_room, member_name, member_surname) SELECT 'bench-' || i, 'bench', "
        "to_char(timestamp '2024-01-01' + i * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS.000+07:00'), "
        "to_char(timestamp '2024-01-01' + i * interval '1 minute', 'YYYY-MM-DD\"T\"HH24:MI:SS.000Z'), "
        "(1 + i % 500)::text, 'named', (1 + i % 500)::text, 'Somchai', 'Jaidee' "
        "FROM generate_series(1, %1) i");
    const QString attemptsSql = QStringLiteral(
        "INSERT INTO kestravo_sms_attempt (alarm_key, number, position, attempt, coding, parts, verdict, "
        "final, modem_words, message_reference, started_at, verdict_at) SELECT 'bench-' || i, "
        "'0811111111', p, 1, 'gsm7', 1, CASE WHEN i % 50 = 0 THEN 'not sent' ELSE 'sent' END, 1, "
        "'+CMGS: 1 OK', '1', '', '' FROM generate_series(1, %1) i, generate_series(1, 3) p");
    const QString name = QStringLiteral("bench-fill");
    {
        QSqlDatabase db = DatabaseAddress::parse(database)->addConnection(name);
        db.setConnectOptions(); // no statement timeout for the filling
        db.open();
        QSqlQuery query(db);
        if (!query.exec(sql.arg(attempts / 3)) || !query.exec(attemptsSql.arg(attempts / 3)))
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        query.exec(QStringLiteral("ANALYZE"));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addOption({"members", "How many members the server holds.", "count", "100000"});
    parser.addOption({"attempts", "How many attempts the history holds.", "count", "1000000"});
    parser.addHelpOption();
    parser.process(app);
    const int members = std::max(10, parser.value("members").toInt());
    const int attempts = std::max(3, parser.value("attempts").toInt());
    if (!TestServer::isThere()) {
        std::fprintf(stderr, "run it under pg_virtualenv, which starts a throwaway server\n");
        return 2;
    }
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());

    // The journal on the alarm path, on a member file: each alarm is one
    // commit on disk before the modem hears of it.
    constexpr int kJournalAlarms = 50;
    const QVector<double> journaled = alarmPathOnAFile(true, kJournalAlarms);
    const QVector<double> memoryOnly = alarmPathOnAFile(false, kJournalAlarms);
    std::printf("report to first modem byte on a member file, %d alarms each\n", kJournalAlarms);
    report("  with the journal, median", percentile(journaled, 0.5), "ms", 50);
    report("  with the journal, 99th percentile", percentile(journaled, 0.99), "ms", 50);
    report("  without it, median", percentile(memoryOnly, 0.5), "ms", 50);
    report("  without it, 99th percentile", percentile(memoryOnly, 0.99), "ms", 50);
    report("journal's cost per alarm, median", percentile(journaled, 0.5) - percentile(memoryOnly, 0.5), "ms", 5);
    report("journal's cost per alarm, 99th percentile",
           percentile(journaled, 0.99) - percentile(memoryOnly, 0.99), "ms", 5);
    report("resume 10,000 alarms left in the journal", resumeTime(10000), "ms", 1000);

    const QString database = TestServer::newDatabase();
    {
        MemberStore setup;
        setup.open(database);
        QVector<MemberRecord> rows;
        for (int room = 1; room <= members; ++room)
            rows.append(memberOf(room));
        setup.insertAll(rows);
    }
    Bench bench;
    if (!bench.database.open(database, dataHome.filePath("spool.sqlite"), nullptr))
        return 1;
    fillHistory(database, attempts);
    bench.station = std::make_unique<Station>(bench.database, PortMap{bench.alarm.devicePath(), bench.modem.devicePath()}, "bench");
    bench.windows = std::make_unique<WindowDirectory>(*bench.station);
    bench.station->start();
    bench.windows->showMainWindow();
    (void)QTest::qWaitFor([&] { return bench.station->sender.modemStatus().checkedAt.isValid(); }, 15000);
    // The poll is run by hand below.
    QMetaObject::invokeMethod(bench.station->watch.findChild<QTimer*>("Timer_chk_get_data"), &QTimer::stop,
                              Qt::BlockingQueuedConnection);
    DatabaseThread other; // another station on the same server
    other.open(database, dataHome.filePath("other spool.sqlite"), nullptr);
    other.start();
    std::printf("a station on a server with %d members and %d history attempts\n", members, attempts);
    const double quietMs = bench.reportToModem(1);
    report("report to first modem byte, nothing else", quietMs, "ms", 50);

    // Another station changes a member: every station reads them all again.
    QTimer::singleShot(0, [&] {
        other.withMembers(5000, [](MemberStore& store) {
            const StoredMember first = *store.read(1);
            MemberRecord changed = first.record;
            changed.surname = QStringLiteral("ใจงาม");
            return store.overwrite(first.rowId, changed);
        });
    });
    waitMs(100);
    report("... while the members are read again", bench.reportToModem(2), "ms", 50);

    // A filter over the whole history on this station's database thread.
    HistoryStore::Filter notSent;
    notSent.notSentOnly = true;
    bench.database.workerThread().post([&] { bench.database.history().alarmPage(notSent, 0, 100); });
    waitMs(50);
    report("... while the history is filtered", bench.reportToModem(3), "ms", 50);

    // A modal box the operator has not answered.
    QMessageBox box(QMessageBox::Question, "Kestravo", "?", QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    double boxMs = 0;
    QTimer::singleShot(0, [&] {
        boxMs = bench.reportToModem(4);
        box.done(QMessageBox::No);
    });
    box.exec();
    report("... while a modal box is open", boxMs, "ms", 50);

    // The server paused.
    TestServer::pause();
    waitMs(DatabaseWatch::kServerCheckMs + 500);
    report("... while the server is paused", bench.reportToModem(5), "ms", 50);
    TestServer::resume();
    (void)QTest::qWaitFor([&] { return !bench.database.state().away && !bench.database.state().slow; }, 10000);
    waitMs(3000);

    // The GUI thread while the database works.
    StallMeter meter;
    meter.start();
    bench.database.readMembers(30000);
    report("GUI stall: members read again", meter.stop(), "ms", 100);

    meter.start();
    HistoryModel model(bench.database.history());
    model.setFilter(notSent);
    report("GUI stall: history filtered (not sent only)", meter.stop(), "ms", 100);

    QVector<MemberRecord> imported;
    for (int i = 0; i < kImportRows; ++i)
        imported.append(memberOf(members + 1 + i));
    meter.start();
    bench.database.withMembers(120000, [&imported](MemberStore& store) { return store.insertAll(imported); });
    report("GUI stall: 10,000 members imported", meter.stop(), "ms", 100);

    TestServer::pause(); // finding the server's processes is the bench's own doing: not measured
    meter.start();
    waitMs(kPausedMs);
    const qint64 pausedStall = meter.stop();
    TestServer::resume();
    report("GUI stall: server paused for 10 s", pausedStall, "ms", 100);

    bench.windows.reset();
    bench.station.reset();
    return 0;
}

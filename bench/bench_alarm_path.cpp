// kestravo-bench-alarm-path [--members N] [--attempts N]: the time from an
// alarm report on the line to the modem's first byte, less the design's
// fixed waits, each case over many alarms (median and 99th percentile), with
// the station's own trace of where each alarm's time went. First the disk's
// sync of one page (the floor under any journal), then on a member file with
// the station's journal and without it, what the journal's commit of an
// alarm costs against a page sync taken beside each one, and how long a start takes to resume 10,000 alarms left in a journal. Then
// a station on a PostgreSQL server holding N members (100,000 unless told)
// and a history of N attempts (1,000,000 unless told): with nothing else
// going on, while another station's change makes every station read the
// members again, while a filter of the whole history runs, while a modal box
// is open and while the server is paused; and the GUI thread's longest stall
// while the members are read again, the history is filtered, 10,000 members
// are imported and the server is paused for 10 s. Run it under pg_virtualenv.
#include "bench_report.h"
#include "history/history_rows.h"
#include "service/station.h"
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
#include "core/alarm_trace.h"

#include <QFile>
#include <QMutex>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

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
constexpr int kFileAlarms = 50;
constexpr int kServerAlarms = 20;
constexpr int kSyncs = 100;
constexpr int kJournalAlarms = 500;
constexpr int kCallAlarms = 10;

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

// The alarm trace's records, as the alarm thread finishes them.
class TraceLog {
public:
    TraceLog()
    {
        AlarmTrace::setOutput([this](const AlarmTrace::Record& record) {
            if (s_printed)
                std::printf("%s\n", qPrintable(record.text()));
            QMutexLocker lock(&m_mutex);
            m_records.append(record);
        });
    }
    static inline bool s_printed = false; // --trace: each alarm's line as it ends
    ~TraceLog() { AlarmTrace::setOutput({}); }
    int count()
    {
        QMutexLocker lock(&m_mutex);
        return m_records.size();
    }
    std::optional<AlarmTrace::Record> after(int count)
    {
        QMutexLocker lock(&m_mutex);
        return m_records.size() > count ? std::optional(m_records.last()) : std::nullopt;
    }

private:
    QMutex m_mutex;
    QList<AlarmTrace::Record> m_records;
};

// One alarm: the modem's first byte as the modem saw it, less the design's
// fixed waits, and the station's own trace of the alarm.
struct Sample {
    double modemMs = 1e9;
    std::optional<AlarmTrace::Record> trace;
    bool complete() const { return modemMs < 1e9 && trace && trace->at(AlarmTrace::Stage::FirstModemByte) >= 0; }
};

double percentile(QVector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 1e9 : values.at(std::min<int>(values.size() - 1, int(share * values.size())));
}

// The time between two stages of each traced alarm (from the line read when
// `from` is empty), less `less` ms.
QVector<double> stageTimes(const QVector<Sample>& samples, std::optional<AlarmTrace::Stage> from,
                           AlarmTrace::Stage to, double less = 0)
{
    QVector<double> ms;
    for (const Sample& sample : samples) {
        if (sample.complete())
            ms.append(sample.trace->at(to) - (from ? sample.trace->at(*from) : 0) - less);
    }
    return ms;
}

// The median and 99th percentile of a case, and where its time went.
bool reportCase(const char* name, const QVector<Sample>& samples, int wanted, double targetMs = 50)
{
    int complete = 0;
    QVector<double> modem;
    for (const Sample& sample : samples) {
        complete += sample.complete();
        modem.append(sample.modemMs);
    }
    std::printf("%s\n", name);
    if (!precondition("  alarms that reached the modem, traced", complete, wanted)) {
        noFigure("  report to first modem byte");
        return false;
    }
    report("  report to first modem byte, median", percentile(modem, 0.5), "ms", targetMs);
    report("  report to first modem byte, 99th percentile", percentile(modem, 0.99), "ms", targetMs);
    using S = AlarmTrace::Stage;
    const struct {
        const char* what;
        QVector<double> ms;
    } stages[] = {
        {"room found", stageTimes(samples, std::nullopt, S::RoomFound)},
        {"queued", stageTimes(samples, S::RoomFound, S::Queued)},
        {"(alarm journaled, beside the pauses)", stageTimes(samples, S::Queued, S::Journaled)},
        {"sender's turn, past its pauses", stageTimes(samples, S::Queued, S::PausesDone, kPausesMs)},
        {"wait for the journal", stageTimes(samples, S::PausesDone, S::JournalCaughtUp)},
        {"first byte on the line", stageTimes(samples, S::JournalCaughtUp, S::FirstModemByte)},
    };
    std::printf("  %-42s %10s %10s\n", "trace: where the time goes (ms)", "median", "99th");
    for (const auto& stage : stages)
        std::printf("    %-40s %10.2f %10.2f\n", stage.what, percentile(stage.ms, 0.5), percentile(stage.ms, 0.99));
    return true;
}

struct Bench {
    FakeAlarmDevice alarm;
    FakeModem modem;
    DatabaseThread database;
    TraceLog traces;
    std::unique_ptr<Station> station;
    std::unique_ptr<WindowDirectory> windows;

    // Report to first modem byte less the pauses before an attempt; the poll is run
    // by hand once the report is in, so that the wait for the tick is left out.
    Sample reportToModem(int room)
    {
        const int before = modem.received().size();
        const int traced = traces.count();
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
        Sample sample;
        sample.modemMs = firstByteNs < 0 ? 1e9 : firstByteNs / 1e6 - kPausesMs;
        sample.trace = traces.after(traced);
        return sample;
    }

    // A station on the simulated devices, started, its modem checked; its
    // poll is stopped, as the bench runs it by hand.
    void startStation()
    {
        station = std::make_unique<Station>(database, PortMap{alarm.devicePath(), modem.devicePath()}, "bench");
        station->start();
        (void)QTest::qWaitFor([&] { return station->sender.modemStatus().checkedAt.isValid(); }, 15000);
        QMetaObject::invokeMethod(station->watch.findChild<QTimer*>("Timer_chk_get_data"), &QTimer::stop,
                                  Qt::BlockingQueuedConnection);
    }

    // Alarms one after another, each after `before` (which may set up the load).
    QVector<Sample> alarms(int count, int* nextRoom, const std::function<void()>& before = {})
    {
        QVector<Sample> samples;
        for (int i = 0; i < count; ++i) {
            if (before)
                before();
            samples.append(reportToModem((*nextRoom)++));
        }
        return samples;
    }
};

// Report to first modem byte on a member file, a station with its journal
// or without one (the history then waits in memory).
QVector<Sample> alarmPathOnAFile(bool withJournal, int alarms)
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
    bench.startStation();
    int room = 1;
    QVector<Sample> samples = bench.alarms(alarms, &room);
    bench.station.reset();
    return samples;
}

// A new alarm while the station rings a duty number after an escalation:
// the call is hung up for it. From the report to the new alert's first
// modem byte, less the sender's pauses, by the station's own trace.
QVector<Sample> alarmDuringACall(int alarms)
{
    MemberFile file;
    QVector<MemberRecord> rows;
    for (int room = 1; room <= 2 * alarms; ++room)
        rows.append(memberOf(room));
    file.create(rows);
    QTemporaryDir dataHome;
    Bench bench;
    QString error;
    if (!bench.database.open(file.path(), dataHome.filePath("journal.sqlite"), &error) ||
        !bench.database.saveDutySettings({{"duty_numbers", "0899990001"}, {"escalate_minutes", "1"},
                                          {"escalate_call", "1"}, {"call_seconds", "30"}},
                                         &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return {};
    }
    bench.startStation();
    bench.station->desk.setEscalationMinute(200);
    QVector<Sample> samples;
    for (int i = 0; i < alarms; ++i) {
        const int calls = bench.modem.calls().size();
        bench.alarm.sendReport(2 * i + 1);
        waitMs(100);
        bench.station->watch.poll();
        if (!QTest::qWaitFor([&] { return bench.modem.calls().size() > calls; }, 20000))
            break;
        waitMs(300); // well into the ringing
        const int traced = bench.traces.count();
        bench.alarm.sendReport(2 * i + 2);
        waitMs(100);
        bench.station->watch.poll();
        Sample sample;
        (void)QTest::qWaitFor([&] {
            sample.trace = bench.traces.after(traced);
            return sample.trace && sample.trace->at(AlarmTrace::Stage::FirstModemByte) >= 0;
        }, 10000);
        if (sample.trace && sample.trace->at(AlarmTrace::Stage::FirstModemByte) >= 0)
            sample.modemMs = sample.trace->at(AlarmTrace::Stage::FirstModemByte) - sample.trace->pausesMs;
        samples.append(sample);
        bench.station->desk.acknowledgeAll();
        (void)QTest::qWaitFor([&] { return bench.station->sender.activity() == SmsSender::Activity::Idle &&
                                           !bench.station->sender.isBusy(); }, 30000);
    }
    bench.station.reset();
    return samples;
}

// The disk's own time to make one page durable, in the folder the journal
// lives in: the floor under any journal's commit.
QVector<double> syncTimes(int syncs)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath("sync"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return {};
    QByteArray page(4096, 'k');
    QVector<double> ms;
    for (int i = 0; i < syncs; ++i) {
        page[0] = char(i);
        QElapsedTimer clock;
        clock.start();
        if (::pwrite(fd, page.constData(), page.size(), 0) != page.size() || ::fdatasync(fd) != 0)
            break;
        ms.append(clock.nsecsElapsed() / 1e6);
    }
    ::close(fd);
    return ms;
}

// What the journal's commit of one alarm costs (the alarm, its numbers and
// its history entry, made durable), each taken right after one page sync in
// the same folder, so that both see the disk as it is at that moment.
struct JournalCost {
    QVector<double> syncs;
    QVector<double> commits;
};

JournalCost journalCostBesideSyncs(int alarms)
{
    QTemporaryDir folder;
    StationJournal journal;
    const QByteArray syncPath = QFile::encodeName(folder.filePath("sync"));
    const int fd = ::open(syncPath.constData(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || !journal.open(folder.filePath("journal.sqlite")))
        return {};
    QByteArray page(4096, 'k');
    JournalCost cost;
    for (int room = 1; room <= alarms; ++room) {
        page[0] = char(room);
        QElapsedTimer clock;
        clock.start();
        if (::pwrite(fd, page.constData(), page.size(), 0) != page.size() || ::fdatasync(fd) != 0)
            break;
        cost.syncs.append(clock.nsecsElapsed() / 1e6);
        Alert alert;
        alert.key = QStringLiteral("bench-%1").arg(room);
        alert.readAt = QDateTime::currentDateTime();
        alert.reportedRoom = QString::number(room);
        alert.member = StoredMember{room, memberOf(room)};
        const HistoryWrite entry = HistoryWrite::of(
            HistoryRows::kAlarm, {{"alarm_key", alert.key}, {"reported_room", alert.reportedRoom}});
        clock.restart();
        if (!journal.alerts().recordAlarm(Alarm{alert}, true, entry))
            break;
        cost.commits.append(clock.nsecsElapsed() / 1e6);
    }
    ::close(fd);
    return cost;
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
            journal.alerts().recordAlarm(Alarm{alert}, true, HistoryWrite::of(HistoryRows::kAlarm, {{"alarm_key", alert.key}}));
        }
    }
    QElapsedTimer clock;
    clock.start();
    StationJournal journal;
    journal.open(path);
    const AlertJournal::State state = journal.alerts().readBack();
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
    parser.addOption({"trace", "Print each alarm's trace line as well."});
    parser.addHelpOption();
    parser.process(app);
    const int members = std::max(10, parser.value("members").toInt());
    const int attempts = std::max(3, parser.value("attempts").toInt());
    TraceLog::s_printed = parser.isSet("trace");
    if (!TestServer::isThere()) {
        std::fprintf(stderr, "run it under pg_virtualenv, which starts a throwaway server\n");
        return 2;
    }
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());

    bool allMet = true;
    // The floor under any journal: the disk's own sync of one page.
    const QVector<double> syncs = syncTimes(kSyncs);
    allMet &= precondition("page syncs measured in the journal's folder", syncs.size(), kSyncs);
    const double syncMedian = percentile(syncs, 0.5);
    const double syncP99 = percentile(syncs, 0.99);
    std::printf("%-44s %10.2f ms\n", "the disk's fdatasync of one page, median", syncMedian);
    std::printf("%-44s %10.2f ms\n", "the disk's fdatasync of one page, 99th", syncP99);

    // The journal on the alarm path, on a member file: each alarm is one
    // durable commit on disk before the modem hears of it.
    const QVector<Sample> journaled = alarmPathOnAFile(true, kFileAlarms);
    const QVector<Sample> memoryOnly = alarmPathOnAFile(false, kFileAlarms);
    allMet &= reportCase("on a member file, with the journal", journaled, kFileAlarms);
    allMet &= reportCase("on a member file, without it", memoryOnly, kFileAlarms);
    // The journal's own commit of an alarm, against the disk's sync taken
    // just before each one: a slow moment of the disk shows in both.
    const JournalCost cost = journalCostBesideSyncs(kJournalAlarms);
    if (precondition("alarms committed to a journal beside a page sync", cost.commits.size(), kJournalAlarms)) {
        const double besideP99 = percentile(cost.syncs, 0.99);
        std::printf("%-44s %10.2f ms\n", "  the disk's sync beside them, median", percentile(cost.syncs, 0.5));
        std::printf("%-44s %10.2f ms\n", "  the disk's sync beside them, 99th", besideP99);
        report("journal's cost per alarm, median", percentile(cost.commits, 0.5), "ms", 5);
        report("journal's cost per alarm, 99th percentile", percentile(cost.commits, 0.99), "ms", besideP99 + 2);
    } else {
        allMet = false;
        noFigure("journal's cost per alarm");
    }
    report("resume 10,000 alarms left in the journal", resumeTime(10000), "ms", 1000);
    const QVector<Sample> duringCall = alarmDuringACall(kCallAlarms);
    allMet &= reportCase("a new alarm while a duty number rings", duringCall, kCallAlarms, 1000);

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
    std::printf("a station on a server with %d members and %d history attempts, %d alarms each\n", members,
                attempts, kServerAlarms);
    int room = 1;
    allMet &= reportCase("nothing else", bench.alarms(kServerAlarms, &room), kServerAlarms);

    // Another station changes a member: every station reads them all again.
    int change = 0;
    allMet &= reportCase("while the members are read again", bench.alarms(kServerAlarms, &room, [&] {
        QTimer::singleShot(0, [&] {
            other.withMembers(5000, [&](MemberStore& store) {
                const StoredMember first = *store.read(1);
                MemberRecord changed = first.record;
                changed.surname = QStringLiteral("ใจงาม %1").arg(++change);
                return store.overwrite(first.rowId, changed);
            });
        });
        waitMs(100);
    }), kServerAlarms);

    // A filter over the whole history on this station's database thread.
    HistoryStore::Filter notSent;
    notSent.notSentOnly = true;
    allMet &= reportCase("while the history is filtered", bench.alarms(kServerAlarms, &room, [&] {
        bench.database.workerThread().post([&] { bench.database.history().alarmPage(notSent, 0, 100); });
        waitMs(50);
    }), kServerAlarms);

    // A modal box the operator has not answered.
    QMessageBox box(QMessageBox::Question, "Kestravo", "?", QMessageBox::Yes | QMessageBox::No);
    box.setWindowModality(Qt::ApplicationModal);
    QVector<Sample> underBox;
    QTimer::singleShot(0, [&] {
        underBox = bench.alarms(kServerAlarms, &room);
        box.done(QMessageBox::No);
    });
    box.exec();
    allMet &= reportCase("while a modal box is open", underBox, kServerAlarms);

    // The server paused.
    TestServer::pause();
    waitMs(DatabaseWatch::kServerCheckMs + 500);
    const QVector<Sample> paused = bench.alarms(kServerAlarms, &room);
    TestServer::resume();
    allMet &= reportCase("while the server is paused", paused, kServerAlarms);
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
    return allMet ? 0 : 1;
}

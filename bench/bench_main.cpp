// kestravo-bench [--idle-seconds N]: with 10,000 members, the time from an
// alarm report to the modem's first byte (less the design's fixed waits), the
// start to the main window, browsing, idle processor use, ten alerts of three
// numbers from one read, the memory that 1,000 alarms take and peak memory.
#include "bench_report.h"
#include "service/station.h"
#include "app/window_directory.h"
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "modem/line_splitter.h"
#include "modem/modem_reply.h"
#include "monitor/main_window.h"
#include "alarm/alert_desk.h"
#include "station/database_thread.h"
#include "support/member_file.h"
#include "support/message_log.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <functional>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kMembers = 10000;
constexpr int kEncoderStagesMs = 3 * 200;
constexpr int kQueuedAlerts = 10;
constexpr int kFirstQueuedRoom = kMembers + 1;
constexpr int kModemAnswerMs = 100;
constexpr int kAlarmsForMemory = 1000;
constexpr int kFirstUnknownRoom = 20001;
constexpr int kModemReturns = 10;

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096.0 / (1024 * 1024);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

QVector<MemberRecord> members()
{
    QVector<MemberRecord> list;
    list.reserve(kMembers);
    for (int i = 1; i <= kMembers; ++i) {
        list.append(MemberFile::member(QString::number(i), QStringLiteral("Member %1").arg(i),
                                       QStringLiteral("08%1").arg(i, 8, 10, QChar('0')), "--",
                                       "0191234567"));
    }
    for (int room = kFirstQueuedRoom; room < kFirstQueuedRoom + kQueuedAlerts; ++room) {
        list.append(MemberFile::member(QString::number(room), QStringLiteral("Queued %1").arg(room),
                                       QStringLiteral("081%1").arg(room, 7, 10, QChar('0')),
                                       QStringLiteral("082%1").arg(room, 7, 10, QChar('0')),
                                       "0191234567"));
    }
    return list;
}


} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption idleOption("idle-seconds", "How long to watch the idle window.",
                                        "seconds", "30");
    parser.addOption(idleOption);
    parser.addHelpOption();
    parser.process(app);
    const int idleSeconds = parser.value(idleOption).toInt();

    MessageLog answerer;
    MemberFile file;
    file.create(members());
    FakeAlarmDevice alarm;
    FakeModem modem;

    QElapsedTimer startClock;
    startClock.start();
    DatabaseThread database;
    if (!database.open(file.path(), {}, nullptr))
        return 1;
    Station station(database, {alarm.devicePath(), modem.devicePath()});
    WindowDirectory windows(station);
    station.start();
    windows.showMainWindow();
    MainWindow* main = windows.loadedMainWindow();
    if (!QTest::qWaitForWindowExposed(main))
        return 1;
    const double startMs = startClock.nsecsElapsed() / 1e6;

    // Browsing: next from the last record wraps to the first, back from the first to the last.
    QAbstractButton* next = main->findChild<QAbstractButton*>("CommandNext");
    QAbstractButton* back = main->findChild<QAbstractButton*>("CommandBack");
    QElapsedTimer browseClock;
    browseClock.start();
    constexpr int kSteps = 200;
    for (int i = 0; i < kSteps; ++i) {
        (i % 2 ? next : back)->click();
        QCoreApplication::processEvents();
    }
    const double browseMs = browseClock.nsecsElapsed() / 1e6 / kSteps;

    // Idle: no alarm, the window polling once a second.
    // A plain event loop: QTest::qWait would wake a hundred times a second itself.
    const double cpuBefore = processorSeconds();
    QEventLoop idle;
    QTimer::singleShot(idleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idlePercent = 100.0 * (processorSeconds() - cpuBefore) / idleSeconds;

    // Alarm for the last room: the poll is run by hand right after the report
    // is in, so that the wait for the next tick is left out.
    QTimer* polling = station.watch.findChild<QTimer*>("Timer_chk_get_data");
    QMetaObject::invokeMethod(polling, &QTimer::stop, Qt::BlockingQueuedConnection); // on the alarm thread
    QElapsedTimer alarmClock;
    qint64 firstModemByteNs = -1;
    alarm.sendReport(kMembers);
    QTest::qWait(100); // the report is in the line's buffer
    QEventLoop untilModem;
    QObject::connect(&modem, &FakeModem::bytesReceived, &untilModem, [&] {
        if (firstModemByteNs < 0)
            firstModemByteNs = alarmClock.nsecsElapsed();
        untilModem.quit();
    });
    QTimer::singleShot(10000, &untilModem, &QEventLoop::quit);
    alarmClock.start();
    main->pollAlarmLine();
    untilModem.exec();
    const double alarmMs = firstModemByteNs / 1e6 - kEncoderStagesMs;

    waitUntil([&] { return !station.sender.isBusy(); }, 30000);

    // Ten reports in one read, ten rooms of three numbers, a modem that takes
    // 100 ms to answer each message. What is left once the fixed waits and the
    // modem's answers are taken off is the program's own time.
    modem.behaviour.submitDelayMs = kModemAnswerMs;
    const int messagesBefore = modem.messages().size();
    QByteArray reports;
    for (int room = kFirstQueuedRoom; room < kFirstQueuedRoom + kQueuedAlerts; ++room)
        reports += FakeAlarmDevice::reportFor(room);
    alarm.send(reports);
    waitUntil([] { return false; }, 100); // the reports are in the line's buffer
    QElapsedTimer queueClock;
    queueClock.start();
    main->pollAlarmLine();
    const int numbers = kQueuedAlerts * 3;
    // The reports reach the sender on the alarm thread: it is not busy yet
    // when the poll returns.
    waitUntil([&] { return modem.messages().size() - messagesBefore >= numbers && !station.sender.isBusy(); },
              120000);
    const double queueMs = queueClock.nsecsElapsed() / 1e6;
    const int queuedSent = modem.messages().size() - messagesBefore;
    const double fixedMs = numbers * (kEncoderStagesMs + SmsSender::kPauseBetweenNumbersMs +
                                      kModemAnswerMs);
    const double ownMsPerAlert = (queueMs - fixedMs) / kQueuedAlerts;

    // The modem away while an alarm waits, then back: from its return to the
    // first PDU of the queued alert. It comes back at a different moment of
    // the sender's wait each time.
    QAbstractButton* stop = main->findChild<QAbstractButton*>("Command_Stop");
    station.sender.setAnswerLimits({1000, 1000, 2000});
    QVector<double> returnMs;
    for (int i = 0; i < kModemReturns; ++i) {
        stop->click();
        modem.behaviour.answers = false;
        alarm.sendReport(i + 1); // a room not alarmed before
        // The line's own poll was stopped above.
        const bool away = waitUntil([&] {
            main->pollAlarmLine();
            return station.sender.activity() == SmsSender::Activity::ModemAway;
        }, 20000);
        if (!away)
            continue;
        waitUntil([] { return false; }, i * SmsSender::kProbeEveryMs / kModemReturns);
        const int sentBefore = modem.messages().size();
        QElapsedTimer back;
        back.start();
        modem.behaviour.answers = true;
        if (waitUntil([&] { return modem.messages().size() > sentBefore; }, 30000))
            returnMs.append(back.nsecsElapsed() / 1e6);
        waitUntil([&] { return !station.sender.isBusy(); }, 30000);
    }
    std::sort(returnMs.begin(), returnMs.end());

    // Memory: a thousand alarms for rooms without a member, ten to a read,
    // acknowledged now and then as an operator would.
    stop->click();
    int alarmsRaised = 0;
    QObject::connect(&station.desk, &AlertDesk::alarmRaised, [&] { ++alarmsRaised; });
    const double memoryBefore = residentMegabytes();
    for (int first = 0; first < kAlarmsForMemory; first += 10) {
        QByteArray read;
        for (int i = first; i < first + 10; ++i)
            read += FakeAlarmDevice::reportFor(kFirstUnknownRoom + i);
        alarm.send(read);
        const int expected = (first % 100) + 10;
        waitUntil([&] {
            main->pollAlarmLine();
            return station.desk.unacknowledged().size() >= expected;
        }, 2000);
        if ((first + 10) % 100 == 0)
            stop->click();
    }
    const double memoryGrowth = residentMegabytes() - memoryBefore;

    std::printf("Kestravo with %d members\n", kMembers);
    bool allMet = precondition("alarm reaching the modem", firstModemByteNs >= 0 ? 1 : 0, 1);
    if (firstModemByteNs >= 0)
        report("report to first modem byte, less waits", alarmMs, "ms", 50);
    else
        noFigure("report to first modem byte, less waits");
    report("start to main window shown", startMs, "ms", 1000);
    report("one browse step (next/back)", browseMs, "ms", 50);
    report(qPrintable(QStringLiteral("idle processor use over %1 s").arg(idleSeconds)),
           idlePercent, "%", 0.5);
    const bool queuedMet = precondition("ten queued alerts: messages sent", queuedSent, numbers);
    if (queuedMet)
        report("ten queued alerts: own time per alert", ownMsPerAlert, "ms", 50);
    else
        noFigure("ten queued alerts: own time per alert");
    const bool returnsMet = precondition("modem returns with a queued alert", returnMs.size(), kModemReturns);
    if (returnsMet)
        report("modem's return to first queued PDU, median", returnMs.at(returnMs.size() / 2), "ms", 6000);
    else
        noFigure("modem's return to first queued PDU, median");
    const bool memoryMet = precondition("alarms raised for the memory figure", alarmsRaised, kAlarmsForMemory);
    if (memoryMet)
        report("memory growth over 1,000 alarms", memoryGrowth, "MB", 5);
    else
        noFigure("memory growth over 1,000 alarms");
    report("peak memory", peakMegabytes(), "MB", 120);

    // 200 KB of short junk lines from the modem, in reads of 512 bytes,
    // then an answer: read by the exchange and its reply reader.
    ModemReply reply;
    reply.expect(QStringLiteral("AT"), false);
    LineSplitter unsolicited;
    const QString junk = QStringLiteral("#junk\r\n").repeated(200 * 1024 / 7) + QStringLiteral("\r\nOK\r\n");
    const double junkStart = processorSeconds();
    std::optional<ModemReply::Final> answered;
    for (qsizetype at = 0; at < junk.size() && !answered; at += 512) {
        const QString read = junk.mid(at, 512);
        unsolicited.take(read);
        answered = reply.feed(read);
    }
    const double junkSeconds = processorSeconds() - junkStart;
    const bool junkMet = precondition("answer read after the junk", answered ? 1 : 0, 1);
    if (junkMet)
        report("processor time for 200 KB of junk", junkSeconds, "s", 0.3);
    else
        noFigure("processor time for 200 KB of junk");
    allMet = allMet && junkMet;
    allMet = allMet && queuedMet && memoryMet && returnsMet;
    return allMet ? 0 : 1;
}

// The station as a service and its desks: an event's way to 1 and to 5
// desks, a desk's catch-up of 10,000 events, and the real kestravo-station's
// peak memory and idle processor use with no desk, and the idle processor
// use of the real desk program as a desk of it. Not a test: see README.
#include "bench_samples.h"
#include "bench_wait.h"
#include "fake_alarm_device.h"
#include "core/alarm_trace.h"
#include "fake_modem.h"
#include "service/desk_server.h"
#include "service/station.h"
#include "station/database_thread.h"
#include "support/member_file.h"
#include "support/served_station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

bool allWithin = true;

void report(const char* what, const QVector<double>& samples, int wanted, double target, const char* unit)
{
    allWithin &= reportSamples(what, samples, wanted, target, unit);
}

// A desk that notes when each numbered bench event reached it.
struct TimedDesk {
    TimedDesk(const QString& path, qint64 from, QElapsedTimer& clock) : m_clock(clock)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, [this] {
            buffer += socket.readAll();
            for (int end; (end = buffer.indexOf('\n')) >= 0;) {
                const QJsonObject message = QJsonDocument::fromJson(buffer.left(end)).object();
                buffer.remove(0, end + 1);
                const QString type = message.value("type").toString();
                if (type == QLatin1String("caught-up"))
                    caughtUpAtNs = m_clock.nsecsElapsed();
                if (type == QLatin1String("event")) {
                    ++events;
                    const QJsonObject body = message.value("body").toObject();
                    if (body.contains("n"))
                        arrivedNs.insert(body.value("n").toInt(), m_clock.nsecsElapsed());
                }
            }
        });
        socket.connectToServer(path);
        socket.waitForConnected(5000);
        socket.write(QJsonDocument(QJsonObject{{"type", "hello"}, {"from", from}}).toJson(QJsonDocument::Compact) + '\n');
    }
    QLocalSocket socket;
    QByteArray buffer;
    QHash<int, qint64> arrivedNs;
    qint64 caughtUpAtNs = -1;
    int events = 0;
    QElapsedTimer& m_clock;
};

void eventToDesks(int deskCount, int samples)
{
    ServedStation served(QStringLiteral("bench"));
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TimedDesk>> desks;
    for (int i = 0; i < deskCount; ++i)
        desks.push_back(std::make_unique<TimedDesk>(served.path, served.database.journal().events().latest(), clock));
    (void)QTest::qWaitFor([&] { return std::all_of(desks.begin(), desks.end(), [](auto& d) { return d->caughtUpAtNs >= 0; }); }, 5000);
    QVector<double> latencies;
    for (int n = 0; n < samples; ++n) {
        const qint64 sentNs = clock.nsecsElapsed();
        served.station->events().publish(QStringLiteral("bench"), {{"n", n}});
        const bool all = waitFor([&] {
            return std::all_of(desks.begin(), desks.end(), [n](auto& d) { return d->arrivedNs.contains(n); });
        }, 2000);
        if (!all)
            break;
        for (auto& desk : desks)
            latencies.append((desk->arrivedNs.value(n) - sentNs) / 1e6);
        QTest::qWait(2); // events as they come, not in a burst
    }
    const QByteArray what = QStringLiteral("event to %1 desk(s)").arg(deskCount).toUtf8();
    report(what.constData(), latencies, samples * deskCount, 50, "ms");
}

void catchUp(int events, int samples)
{
    ServedStation served(QStringLiteral("bench"));
    const qint64 before = served.database.journal().events().latest();
    for (int n = 0; n < events; ++n)
        served.station->events().publish(QStringLiteral("bench"), {{"n", n}, {"room", QStringLiteral("3108")}});
    (void)QTest::qWaitFor([&] { return served.database.journal().events().latest() >= before + events; }, 60000);
    QVector<double> times;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer clock;
        clock.start();
        TimedDesk desk(served.path, before, clock);
        if (!QTest::qWaitFor([&] { return desk.caughtUpAtNs >= 0; }, 10000) || desk.events < events)
            break;
        times.append(desk.caughtUpAtNs / 1e6);
    }
    report("catch-up of 10,000 events after a reconnect", times, samples, 1000, "ms");
}

// The alarm path (report to the modem's first byte, less the fixed pauses),
// alone, and with 5 desks connected and one client that sends garbage
// without end.
void alarmPath(int alarms, bool withDesks)
{
    ServedStation served(QStringLiteral("bench"));
    QMutex mutex;
    QVector<double> paths;
    AlarmTrace::setOutput([&](const AlarmTrace::Record& record) {
        const double firstByte = record.at(AlarmTrace::Stage::FirstModemByte);
        if (firstByte >= 0) {
            QMutexLocker lock(&mutex);
            paths.append(firstByte - record.pausesMs);
            if (qEnvironmentVariableIsSet("KESTRAVO_BENCH_TRACE"))
                std::printf("%s\n", qPrintable(record.text()));
        }
    });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TimedDesk>> desks;
    for (int i = 0; i < (withDesks ? 5 : 0); ++i)
        desks.push_back(std::make_unique<TimedDesk>(served.path, 0, clock));
    QLocalSocket hostile;
    if (withDesks) {
        hostile.connectToServer(served.path);
        hostile.waitForConnected(5000);
    }
    QTimer garbage;
    QObject::connect(&garbage, &QTimer::timeout, [&] {
        if (hostile.state() != QLocalSocket::ConnectedState) {
            hostile.abort();
            hostile.connectToServer(served.path); // dropped: it comes back
        }
        hostile.write(QByteArray(4000, '\x7f') + '\n');
    });
    if (withDesks)
        garbage.start(1);
    for (int i = 0; i < alarms; ++i) {
        const int before = [&] { QMutexLocker lock(&mutex); return int(paths.size()); }();
        served.alarm.sendReport(3108 + i % 2);
        if (!waitFor([&] { QMutexLocker lock(&mutex); return paths.size() > before; }, 10000))
            break;
        // Done, the readiness check that follows an alert included, as the
        // alarm path's own bench has it; acknowledged, so that the next
        // report is an alarm of its own.
        (void)waitFor([&] { return !served.station->sender.isBusy(); }, 30000);
        QTest::qWait(200);
        (void)waitFor([&] { return served.station->sender.activity() == SmsSender::Activity::Idle; }, 30000);
        served.station->desk.acknowledgeAll();
    }
    garbage.stop();
    AlarmTrace::setOutput({});
    QMutexLocker lock(&mutex);
    report(withDesks ? "alarm path, 5 desks and a hostile client" : "alarm path, no desk", paths, alarms, 50, "ms");
}

struct ProcessUse {
    double peakMb = -1;
    double cpuSeconds = -1;
};

ProcessUse useOf(qint64 pid)
{
    ProcessUse use;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                use.peakMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 13)
            use.cpuSeconds = (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(::sysconf(_SC_CLK_TCK));
    }
    return use;
}

// Processor use of a process over windows of windowSeconds, in percent.
QVector<double> idleUse(qint64 pid, int windows, int windowSeconds)
{
    QVector<double> idle;
    for (int i = 0; i < windows; ++i) {
        const ProcessUse before = useOf(pid);
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(windowSeconds * 1000);
        const ProcessUse after = useOf(pid);
        idle.append(100.0 * (after.cpuSeconds - before.cpuSeconds) / (clock.elapsed() / 1000.0));
    }
    return idle;
}

// The real desk program, a desk of the only station running, idle with no
// alarm: it hears the station's beat twice a second.
void deskIdle(const QProcessEnvironment& env, int idleWindows, int windowSeconds)
{
    QProcessEnvironment deskEnv = env;
    deskEnv.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess desk;
    desk.setProcessEnvironment(deskEnv);
    desk.setProcessChannelMode(QProcess::MergedChannels);
    desk.start(KESTRAVO_BINARY, {});
    QByteArray said;
    const bool isDesk = QTest::qWaitFor([&] {
        said += desk.readAll();
        return said.contains("a desk of the station");
    }, 10000);
    QTest::qWait(5000); // its start, and its first catch-up
    const QVector<double> idle = isDesk ? idleUse(desk.processId(), idleWindows, windowSeconds) : QVector<double>{};
    desk.kill();
    desk.waitForFinished(5000);
    if (!isDesk) {
        std::printf("%-44s OVER: kestravo did not become a desk of the station\n", "desk idle");
        allWithin = false;
        return;
    }
    report("a desk's idle processor use (kestravo)", idle, idleWindows, 0.5, "%");
}

// The real program, with no desk: an alarm, then idle; then a desk of it, idle.
void stationAlone(int idleWindows, int windowSeconds)
{
    MemberFile members;
    members.create({MemberFile::member("3108", "Somchai", "0812345678", "0822222222", "0191234567", "Alarm 3108")});
    FakeAlarmDevice alarm;
    FakeModem modem;
    QTemporaryDir data;
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", data.path());
    station.setProcessEnvironment(env);
    station.start(KESTRAVO_STATION_BINARY, {"--database", members.path(), "--alarm-port", alarm.devicePath(),
                                            "--modem-port", modem.devicePath()});
    if (!station.waitForStarted(5000)) {
        std::printf("kestravo-station did not start: OVER\n");
        allWithin = false;
        return;
    }
    QTest::qWait(2000);
    alarm.sendReport(3108);
    const bool sent = QTest::qWaitFor([&] { return modem.messages().size() == 3; }, 20000);
    QTest::qWait(5000); // the status reports, and what the alarm left to do
    const QVector<double> idle = sent ? idleUse(station.processId(), idleWindows, windowSeconds) : QVector<double>{};
    const ProcessUse end = useOf(station.processId());
    // Windows of 10 s: a processor tick is 10 ms, 0.33 % of a 3 s window.
    if (sent)
        deskIdle(env, idleWindows, 10);
    station.terminate();
    (void)QTest::qWaitFor([&] { return station.state() == QProcess::NotRunning; }, 15000);
    if (!sent) {
        std::printf("%-44s OVER: the alarm's 3 SMS did not go\n", "kestravo-station alone");
        allWithin = false;
        return;
    }
    const bool memoryWithin = end.peakMb > 0 && end.peakMb <= 40;
    allWithin &= memoryWithin;
    std::printf("%-44s %8.1f MB (after an alarm and %d s idle; target 40 MB) %s\n", "kestravo-station peak memory",
                end.peakMb, idleWindows * windowSeconds, memoryWithin ? "ok" : "OVER");
    report("kestravo-station idle processor use", idle, idleWindows, 0.5, "%");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestravo-bench-station"));
    eventToDesks(1, 500);
    eventToDesks(5, 500);
    catchUp(10000, 10);
    alarmPath(50, false);
    alarmPath(50, true);
    stationAlone(10, 3);
    return allWithin ? 0 : 1;
}

// kestravo-station, the station with no windows: what it links, its options
// from a file, its unit, and what it tells the service manager (readiness
// and the watchdog's beats, heard on a notify socket of the test's own).
#include "fake_alarm_device.h"
#include "fake_modem.h"
#include "pty_pair.h"
#include "service/station.h"
#include "station/database_thread.h"
#include "support/member_file.h"
#include "support/process_devices.h"
#include "support/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/socket.h>
#include <sys/un.h>
#include <memory>
#include <unistd.h>

namespace {

// A datagram socket where the station's sd_notify messages arrive, with the
// time each came.
class NotifySocket {
public:
    explicit NotifySocket(const QString& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            qFatal("cannot bind the notify socket %s", qPrintable(path));
        m_clock.start();
        // Read as they come, as the service manager does: a full queue
        // would hold the station's sender.
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { receive(); });
    }
    ~NotifySocket()
    {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    }
    QString path() const { return m_path; }

    struct Message {
        qint64 atMs;
        QStringList states; // "READY=1", "WATCHDOG=1", ...
    };
    // Every message so far.
    const QList<Message>& messages()
    {
        receive();
        return m_messages;
    }
    int count(const QString& state)
    {
        int n = 0;
        for (const Message& m : messages())
            n += m.states.contains(state);
        return n;
    }
    qint64 lastMs(const QString& state)
    {
        qint64 at = -1;
        for (const Message& m : messages()) {
            if (m.states.contains(state))
                at = m.atMs;
        }
        return at;
    }

private:
    void receive()
    {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(m_fd, buffer, sizeof(buffer), 0)) > 0;)
            m_messages.append({m_clock.elapsed(), QString::fromUtf8(buffer, int(n)).split('\n', Qt::SkipEmptyParts)});
    }

    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QElapsedTimer m_clock;
    QList<Message> m_messages;
};

Finished runToEnd(const QStringList& arguments)
{
    return ::runToEnd(KESTRAVO_STATION_BINARY, arguments, withoutDisplay());
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestStationService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linksNoScreenLibraries();
    void alertsWithNoDisplayAndTellsReadyOnceTheLinesAreOpen();
    void watchdogBeatsStopWhileTheAlarmThreadIsHeld();
    void optionsFromTheStationsFile_data();
    void optionsFromTheStationsFile();
    void oneStationPerThingAcrossRuntimeFolders_data();
    void oneStationPerThingAcrossRuntimeFolders();
    void otherProgramOnTheModemPortIsNamed();
    void udevRuleKnowsTheStationsPorts_data();
    void udevRuleKnowsTheStationsPorts();
    void unitVerifies();
};

void TestStationService::linksNoScreenLibraries()
{
    QProcess readelf;
    readelf.start("readelf", {"-d", KESTRAVO_STATION_BINARY});
    QVERIFY(readelf.waitForFinished(10000));
    QCOMPARE(readelf.exitCode(), 0);
    QStringList needed;
    for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n')) {
        if (line.contains("(NEEDED)"))
            needed.append(line.section('[', 1).section(']', 0, 0));
    }
    QVERIFY(needed.contains("libQt6Core.so.6"));
    QVERIFY(needed.contains("libQt6SerialPort.so.6"));
    QVERIFY(needed.contains("libsystemd.so.0"));
    for (const QString& library : needed) {
        for (const char* screen : {"Gui", "Widgets", "Multimedia", "OpenGL", "libX11", "xcb", "wayland"})
            QVERIFY2(!library.contains(screen), qPrintable(library));
    }
}

void TestStationService::alertsWithNoDisplayAndTellsReadyOnceTheLinesAreOpen()
{
    QTemporaryDir folder;
    MemberFile members;
    members.create({MemberFile::member("3108", "Somchai", "0812345678", "--", "0191234567", "Alarm in room 3108")});
    FakeAlarmDevice alarm;
    FakeModem modem;
    NotifySocket notify(folder.filePath("notify"));
    // The alarm port is not there yet, as a USB adapter plugged in late.
    const QString alarmPort = folder.filePath("alarm-port");

    QProcess station;
    QProcessEnvironment env = withoutDisplay();
    env.insert("NOTIFY_SOCKET", notify.path());
    env.insert("WATCHDOG_USEC", "400000");
    station.setProcessEnvironment(env);
    station.start(KESTRAVO_STATION_BINARY,
                  {"--database", members.path(), "--alarm-port", alarmPort, "--modem-port", modem.devicePath()});
    QVERIFY(station.waitForStarted(10000));
    // Alive, its alarm thread beating, but not ready without its alarm line.
    QTRY_VERIFY_WITH_TIMEOUT(notify.count("WATCHDOG=1") >= 3, 10000);
    QCOMPARE(notify.count("READY=1"), 0);
    QVERIFY(QFile::link(alarm.devicePath(), alarmPort));
    QTRY_COMPARE_WITH_TIMEOUT(notify.count("READY=1"), 1, 5000);
    QVERIFY(holdsDevice(station.processId(), alarm.devicePath()));

    alarm.sendReport(3108);
    QTRY_COMPARE_WITH_TIMEOUT(modem.messages().size(), 2, 15000);
    QCOMPARE(modem.messages()[0].decoded.number, QStringLiteral("0812345678"));
    QVERIFY(modem.messages()[1].decoded.text.startsWith(QStringLiteral("Alarm in room 3108\n")));

    station.terminate();
    // The modem and the notify socket answer while it stops.
    QTRY_COMPARE_WITH_TIMEOUT(station.state(), QProcess::NotRunning, 15000);
    QCOMPARE(station.exitStatus(), QProcess::NormalExit);
    QCOMPARE(station.exitCode(), 0);
    QCOMPARE(notify.count("STOPPING=1"), 1);
    QCOMPARE(notify.count("READY=1"), 1);
}

void TestStationService::watchdogBeatsStopWhileTheAlarmThreadIsHeld()
{
    QTemporaryDir folder;
    NotifySocket notify(folder.filePath("notify"));
    qputenv("NOTIFY_SOCKET", QFile::encodeName(notify.path()));
    qputenv("WATCHDOG_USEC", "200000"); // a beat every 100 ms
    MemberFile members;
    members.create({});
    FakeAlarmDevice alarm;
    FakeModem modem;
    DatabaseThread database;
    QString error;
    QVERIFY2(database.open(members.path(), Station::journalPathOf({}, members.path()), &error), qPrintable(error));
    {
        Station station(database, {alarm.devicePath(), modem.devicePath()});
        station.start();
        QTRY_COMPARE_WITH_TIMEOUT(notify.count("READY=1"), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(notify.count("WATCHDOG=1") >= 5, 5000);

        // The alarm thread held, as a stuck call would hold it.
        QSemaphore release;
        QMetaObject::invokeMethod(&station.desk, [&release] { release.acquire(); }, Qt::QueuedConnection);
        QTest::qWait(300); // the beat under way, if any, arrives
        const int beatsBefore = notify.count("WATCHDOG=1");
        QTest::qWait(1000);
        QCOMPARE(notify.count("WATCHDOG=1"), beatsBefore);

        release.release();
        QTRY_VERIFY_WITH_TIMEOUT(notify.count("WATCHDOG=1") >= beatsBefore + 3, 3000);
        station.sender.stopAfterAttempt();
        QTRY_VERIFY_WITH_TIMEOUT(station.sender.stopped(), Station::kMostStopWaitMs);
    }
    database.stop(3000);
    qunsetenv("NOTIFY_SOCKET");
    qunsetenv("WATCHDOG_USEC");
}

void TestStationService::optionsFromTheStationsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");

    QTest::newRow("the file's ports") << QByteArray("# the guard's station\nalarm-port = /dev/kestravo-a\n"
                                                    "modem-port=/dev/kestravo-m\n")
                                      << QStringList{} << 1 << "/dev/kestravo-m";
    QTest::newRow("the command line wins") << QByteArray("modem-port = /dev/kestravo-m\n")
                                           << QStringList{"--modem-port", "/dev/kestravo-given"} << 1
                                           << "/dev/kestravo-given";
    QTest::newRow("unknown option") << QByteArray("alarm-port = /dev/x\nlanguage = en\n") << QStringList{} << 2
                                    << "line 3: unknown option language";
    QTest::newRow("no value") << QByteArray("database =\n") << QStringList{} << 2 << "line 2: database has no value";
    QTest::newRow("not name = value") << QByteArray("modem-port /dev/x\n") << QStringList{} << 2
                                      << "line 2: not name = value";
    QTest::newRow("trace is yes or no") << QByteArray("trace = maybe\n") << QStringList{} << 2
                                        << "line 2: trace is yes or no";
}

void TestStationService::optionsFromTheStationsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, commandLine);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QTemporaryDir folder;
    MemberFile members;
    members.create({});
    const QString config = folder.filePath("guard.conf");
    writeFile(config, "database = " + members.path().toUtf8() + "\n" + file);
    // --check names the ports it would use, and fails on ports that are not there.
    const Finished check = runToEnd(QStringList{"--config", config, "--check"} + commandLine);
    QVERIFY2(check.output.contains(said), qPrintable(check.output));
    QCOMPARE(check.exitCode, exitCode);
}

void TestStationService::oneStationPerThingAcrossRuntimeFolders_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<bool>("sameAlarmPort");
    QTest::addColumn<bool>("throughALink");
    QTest::newRow("one member file") << true << false << false;
    QTest::newRow("one alarm port") << false << true << false;
    QTest::newRow("one alarm port, through a link") << false << true << true;
}

// As a system service beside a user's station, or one started over ssh:
// each with a runtime and a data folder of its own, started 10 ms apart.
void TestStationService::oneStationPerThingAcrossRuntimeFolders()
{
    QFETCH(bool, sameFile);
    QFETCH(bool, sameAlarmPort);
    QFETCH(bool, throughALink);
    QTemporaryDir folder;
    MemberFile first, second;
    first.create({});
    second.create({});
    PtyPair alarms[2], modems[2];
    const QString link = folder.filePath("alarm-link");
    QVERIFY(QFile::link(alarms[0].slavePath(), link));

    QProcess stations[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = withoutDisplay();
        const QString own = folder.filePath(QString::number(i));
        QDir().mkpath(own + "/run");
        QFile::setPermissions(own + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", own + "/run");
        env.insert("XDG_DATA_HOME", own + "/data");
        stations[i].setProcessEnvironment(env);
        const QString members = i == 1 && !sameFile ? second.path() : first.path();
        const QString alarm = i == 0 || !sameAlarmPort ? alarms[i].slavePath()
                              : throughALink        ? link
                                                    : alarms[0].slavePath();
        stations[i].start(KESTRAVO_STATION_BINARY,
                          {"--database", members, "--alarm-port", alarm, "--modem-port", modems[i].slavePath()});
        QVERIFY(stations[i].waitForStarted(10000));
        if (i == 0)
            QThread::msleep(10);
    }
    // One is refused (exit 3, naming the other); the other runs on.
    QTRY_VERIFY_WITH_TIMEOUT(stations[0].state() == QProcess::NotRunning || stations[1].state() == QProcess::NotRunning,
                             15000);
    QTest::qWait(1000);
    const int refused = stations[0].state() == QProcess::NotRunning ? 0 : 1;
    const int running = 1 - refused;
    QCOMPARE(stations[running].state(), QProcess::Running);
    QCOMPARE(stations[refused].exitCode(), 3);
    const QString said = QString::fromUtf8(stations[refused].readAllStandardError());
    QVERIFY2(said.contains(QString::number(stations[running].processId())), qPrintable(said));
    stations[running].terminate();
    QTRY_COMPARE_WITH_TIMEOUT(stations[running].state(), QProcess::NotRunning, 15000);
}

void TestStationService::otherProgramOnTheModemPortIsNamed()
{
    MemberFile members;
    members.create({});
    PtyPair alarm, modem;
    // Another program that holds the modem's port open, as a terminal program would.
    QProcess other;
    other.start("sh", {"-c", "exec 3<>\"$0\"; exec sleep 60", modem.slavePath()});
    QVERIFY(other.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(holdsDevice(other.processId(), modem.slavePath()) &&
                                 QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(other.processId()))
                                     .endsWith("sleep"),
                             5000);
    const QString named = QStringLiteral("sleep (หมายเลขโปรเซส %1)").arg(other.processId());

    const Finished check = runToEnd({"--check", "--database", members.path(), "--alarm-port", alarm.slavePath(),
                                     "--modem-port", modem.slavePath()});
    QVERIFY2(check.output.contains(named), qPrintable(check.output));
    QCOMPARE(check.exitCode, 1);

    QProcess station;
    station.setProcessEnvironment(withoutDisplay());
    station.start(KESTRAVO_STATION_BINARY, {"--database", members.path(), "--alarm-port", alarm.slavePath(),
                                            "--modem-port", modem.slavePath()});
    QVERIFY(station.waitForStarted(5000));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += station.readAllStandardError()).contains(named.toUtf8()), 10000);
    station.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(station.state(), QProcess::NotRunning, 15000);
    other.kill();
    other.waitForFinished(5000);
}

void TestStationService::udevRuleKnowsTheStationsPorts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("device"); // its node, then its links relative to /dev
    QTest::addColumn<bool>("isStationPort");
    const QByteArray file = "database = /var/lib/kestravo/m.sqlite\n  modem-port =  /dev/serial/by-id/usb-Modem  \n"
                            "alarm-port=/dev/ttyS0\n# modem-port = /dev/ttyUSB9\n";
    QTest::newRow("the alarm port by its node") << file << QStringList{"/dev/ttyS0"} << true;
    QTest::newRow("the modem by a link") << file << QStringList{"/dev/ttyUSB0", "serial/by-path/x", "serial/by-id/usb-Modem"}
                                         << true;
    QTest::newRow("another device") << file << QStringList{"/dev/ttyUSB1", "serial/by-id/usb-Other"} << false;
    QTest::newRow("a port in a comment") << file << QStringList{"/dev/ttyUSB9"} << false;
    QTest::newRow("no station's file") << QByteArray() << QStringList{"/dev/ttyS0"} << false;
}

void TestStationService::udevRuleKnowsTheStationsPorts()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, device);
    QFETCH(bool, isStationPort);
    QTemporaryDir folder;
    if (!file.isEmpty())
        writeFile(folder.filePath("guard.conf"), file);
    QProcess rule;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTRAVO_CONFIG_DIR", folder.path());
    rule.setProcessEnvironment(env);
    rule.start(KESTRAVO_SOURCE_DIR "/packaging/is-station-port", device);
    QVERIFY(rule.waitForFinished(5000));
    QCOMPARE(rule.exitCode() == 0, isStationPort);
}

void TestStationService::unitVerifies()
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    QVERIFY2(!analyze.isEmpty(), "systemd-analyze is not installed (tools/dev.sh installs it)");
    QTemporaryDir folder;
    QFile unit(KESTRAVO_SOURCE_DIR "/packaging/kestravo-station@.service");
    QVERIFY(unit.open(QIODevice::ReadOnly));
    QByteArray text = unit.readAll();
    // The program as built, where the package puts it in /usr/bin.
    QVERIFY(text.contains("ExecStart=/usr/bin/kestravo-station "));
    text.replace("ExecStart=/usr/bin/kestravo-station ", "ExecStart=" KESTRAVO_STATION_BINARY " ");
    for (const char* line : {"Type=notify", "User=kestravo", "SupplementaryGroups=dialout", "StateDirectory=kestravo",
                             "RuntimeDirectory=kestravo/%i", "WatchdogSec=", "Restart=always", "StartLimitBurst="})
        QVERIFY2(text.contains(line), line);
    const QString instance = folder.filePath("kestravo-station@guard.service");
    writeFile(instance, text);
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(analyze, {"verify", "--man=no", instance});
    QVERIFY(verify.waitForFinished(30000));
    const QString said = QString::fromUtf8(verify.readAll());
    QVERIFY2(verify.exitCode() == 0 && !said.contains(instance), qPrintable(said));

    // Its hardening stays "OK" or better (an exposure of 4.9 at most).
    QProcess security;
    security.setProcessChannelMode(QProcess::MergedChannels);
    security.start(analyze, {"security", "--offline=true", "--threshold=49", "--no-pager", instance});
    QVERIFY(security.waitForFinished(30000));
    const QString report = QString::fromUtf8(security.readAll());
    QVERIFY2(security.exitCode() == 0, qPrintable(report.right(200)));
}

QTEST_GUILESS_MAIN(TestStationService)
#include "test_station_service.moc"

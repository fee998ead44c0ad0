// One station per member file and per serial port on a machine, whoever
// runs it: flocks on the devices and beside the member file.
#include "service/station_locks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another process that takes the locks and keeps them until it is killed.
struct OtherStation {
    OtherStation(const QString& members, const PortMap& ports, uid_t asUser = ::geteuid())
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            if (asUser != ::geteuid() && ::setuid(asUser) != 0)
                ::_exit(2);
            StationLocks locks;
            const auto holder = locks.acquire(members, ports);
            if (holder)
                qWarning("%s", qPrintable(StationLocks::refusal(*holder)));
            const char took = holder ? 'n' : 'y';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &took, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char took = 0;
        tookLocks = ::read(ready[0], &took, 1) == 1 && took == 'y';
        ::close(ready[0]);
    }
    ~OtherStation() { kill(); }
    void kill()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL); // no chance to give anything back
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid = -1;
    bool tookLocks = false;
};

} // namespace

class TestStationLocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void secondStart_data();
    void secondStart();
    void lockEndsWithItsProcessAndNamesIt();
    void oneLineForBothPortsIsNoConflict();
    void memberFileInAFolderNotMadeYetIsLocked();
    void lockFileThatCannotBeUsedIsSaid();
    void memberFileInAFolderNobodyMayWriteLocksItself();

private:
    QTemporaryDir m_files;
};

void TestStationLocks::init()
{
    QDir(m_files.path()).mkpath("sub");
    for (const char* device : {"a", "b", "m", "n"}) {
        QFile file(m_files.filePath(device));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestStationLocks::secondStart_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("alarmPort");
    QTest::addColumn<QString>("modemPort");
    QTest::addColumn<QString>("heldBy"); // empty: the second start runs
    QTest::newRow("same file, other ports") << "members.sqlite" << "b" << "n" << "members.sqlite";
    QTest::newRow("same file by another path") << "./sub/../members.sqlite" << "b" << "n" << "members.sqlite";
    QTest::newRow("same alarm port") << "other.sqlite" << "a" << "n" << "a";
    QTest::newRow("same modem port") << "other.sqlite" << "b" << "m" << "m";
    QTest::newRow("modem port as alarm port") << "other.sqlite" << "m" << "n" << "m";
    QTest::newRow("same port through a link") << "other.sqlite" << "link-to-a" << "n" << "a";
    QTest::newRow("other file, other ports") << "other.sqlite" << "b" << "n" << "";
}

void TestStationLocks::secondStart()
{
    QFETCH(QString, database);
    QFETCH(QString, alarmPort);
    QFETCH(QString, modemPort);
    QFETCH(QString, heldBy);
    auto path = [this](const QString& name) { return m_files.filePath(name); };
    QFile::link(path("a"), path("link-to-a"));
    StationLocks first;
    QVERIFY(!first.acquire(path("members.sqlite"), {path("a"), path("m")}));

    // A lock is taken on an open file of its own: a second in this very
    // process is refused as another process would be.
    StationLocks second;
    const auto holder = second.acquire(path(database), {path(alarmPort), path(modemPort)});
    if (heldBy.isEmpty()) {
        QVERIFY(!holder);
        return;
    }
    QVERIFY(holder);
    QCOMPARE(holder->what, QDir::cleanPath(path(heldBy)));
    QCOMPARE(holder->pid, QCoreApplication::applicationPid());
    const QString refusal = StationLocks::refusal(*holder);
    QVERIFY(refusal.contains(QString::number(QCoreApplication::applicationPid())));
    QVERIFY(refusal.contains(holder->what));
    QVERIFY(refusal.contains(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)));
    QVERIFY(refusal.contains(QDate::currentDate().toString(Qt::ISODate)));
    // Refused, it holds nothing: the first's locks end, and it starts.
    QVERIFY(second.acquire(path(database), {path(alarmPort), path(modemPort)}));
}

void TestStationLocks::lockEndsWithItsProcessAndNamesIt()
{
    const QString members = m_files.filePath("members.sqlite");
    const PortMap ports{m_files.filePath("a"), m_files.filePath("m")};
    OtherStation other(members, ports);
    QVERIFY(other.tookLocks);
    for (const QString& what : {members, ports.alarmDevice, ports.modemDevice}) {
        const auto holder = StationLocks::holderOf(what);
        QVERIFY(holder);
        QCOMPARE(holder->pid, qint64(other.pid));
        QVERIFY(qAbs(holder->since.secsTo(QDateTime::currentDateTime())) < 30);
    }
    StationLocks refused;
    const auto holder = refused.acquire(members, ports);
    QVERIFY(holder);
    QCOMPARE(holder->pid, qint64(other.pid));

    other.kill(); // nothing of it is left to take over
    QVERIFY(!StationLocks::holderOf(members));
    StationLocks next;
    QVERIFY(!next.acquire(members, ports));
}

void TestStationLocks::oneLineForBothPortsIsNoConflict()
{
    StationLocks locks;
    QVERIFY(!locks.acquire(m_files.filePath("single.sqlite"), {m_files.filePath("a"), m_files.filePath("a")}));
}

void TestStationLocks::memberFileInAFolderNotMadeYetIsLocked()
{
    // A first start on the default member file: its folder is not there yet.
    const QString members = m_files.filePath("data/Kestravo/kestravo/database sms.sqlite");
    StationLocks locks;
    QVERIFY(!locks.acquire(members, {m_files.filePath("a"), m_files.filePath("m")}));
    QVERIFY(StationLocks::holderOf(members));
}

void TestStationLocks::lockFileThatCannotBeUsedIsSaid()
{
    // Whatever lies in the lock file's place is never followed.
    const QString members = m_files.filePath("planted.sqlite");
    const QString lockPath = StationLocks::lockPathOfMemberFile(members);
    QVERIFY(QFile::link(m_files.filePath("a"), lockPath));
    StationLocks locks;
    const auto holder = locks.acquire(members, {m_files.filePath("b"), m_files.filePath("n")});
    QVERIFY(holder);
    QVERIFY(!holder->problem.isEmpty());
    const QString refusal = StationLocks::refusal(*holder);
    QVERIFY2(refusal.contains(lockPath), qPrintable(refusal));
    QVERIFY(!StationLocks::holderOf(m_files.filePath("a"))); // not locked through the link
}

void TestStationLocks::memberFileInAFolderNobodyMayWriteLocksItself()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run the stations as a user who may not write the folder");
    QTemporaryDir folder;
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString members = folder.filePath("read-only.sqlite");
    QFile file(members);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile::setPermissions(members, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const PortMap ports{m_files.filePath("b"), m_files.filePath("n")};
    const uid_t nobody = ::getpwnam("nobody")->pw_uid;
    ::chmod(QFile::encodeName(m_files.path()).constData(), 0777);
    for (const char* device : {"b", "n"})
        QFile::setPermissions(m_files.filePath(device), QFileDevice::Permissions(0x6666));

    OtherStation readOnly(members, ports, nobody);
    QVERIFY(readOnly.tookLocks);
    QVERIFY(!QFile::exists(StationLocks::lockPathOfMemberFile(members)));
    // A station that may write the folder is refused all the same.
    StationLocks other;
    const auto holder = other.acquire(members, {m_files.filePath("a"), m_files.filePath("m")});
    QVERIFY(holder);
    QCOMPARE(holder->pid, qint64(readOnly.pid));
}

// Needs only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestStationLocks)
#include "test_station_locks.moc"

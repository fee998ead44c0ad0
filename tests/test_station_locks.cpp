// One station per member file and per serial port on a machine.
#include "service/station_locks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A copy that takes the locks in folder and dies without giving them back.
bool crashedCopyTookLocks(const QString& folder, const QString& members, const PortMap& ports)
{
    const pid_t copy = ::fork();
    if (copy == 0) {
        StationLocks locks(folder);
        ::_exit(locks.acquire(members, ports) ? 1 : 0);
    }
    int status = 0;
    return ::waitpid(copy, &status, 0) == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class TestStationLocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStart_data();
    void secondStart();
    void lockOfACrashedCopyIsTakenOver();
    void lockOfACrashedCopyIsTakenOverWhileARemovalWasCutShort();
    void oneLineForBothPortsIsNoConflict();
    void lockFolderIsThisUsersOwn_data();
    void lockFolderIsThisUsersOwn();
    void lockThatCannotBeTakenOverSaysWhatToDo();

private:
    QTemporaryDir m_folder; // where the locks go
    QTemporaryDir m_files;  // members files, and files that stand in for devices
};

void TestStationLocks::secondStart_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("alarmPort");
    QTest::addColumn<QString>("modemPort");
    QTest::addColumn<QString>("heldBy"); // empty: allowed
    // The first station: "members.sqlite" on ports a and m.
    QTest::newRow("same file, other ports") << "members.sqlite" << "b" << "n" << "members.sqlite";
    QTest::newRow("same file by another path") << "./sub/../members.sqlite" << "b" << "n" << "members.sqlite";
    QTest::newRow("same alarm port") << "other.sqlite" << "a" << "n" << "a";
    QTest::newRow("same modem port") << "other.sqlite" << "b" << "m" << "m";
    QTest::newRow("modem port as alarm port") << "other.sqlite" << "m" << "n" << "m";
    QTest::newRow("other file, other ports") << "other.sqlite" << "b" << "n" << "";
}

void TestStationLocks::secondStart()
{
    QFETCH(QString, database);
    QFETCH(QString, alarmPort);
    QFETCH(QString, modemPort);
    QFETCH(QString, heldBy);
    QDir(m_files.path()).mkpath("sub");
    for (const char* device : {"a", "b", "m", "n"}) {
        QFile file(m_files.filePath(device));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto path = [this](const QString& name) { return m_files.filePath(name); };
    StationLocks first(m_folder.path());
    QVERIFY(!first.acquire(path("members.sqlite"), {path("a"), path("m")}));

    StationLocks second(m_folder.path());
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
    QVERIFY(refusal.contains(QDate::currentDate().toString(Qt::ISODate)));
}

void TestStationLocks::lockOfACrashedCopyIsTakenOver()
{
    const QString members = m_files.filePath("crashed.sqlite");
    const PortMap ports{m_files.filePath("crashed-a"), m_files.filePath("crashed-m")};
    QVERIFY(crashedCopyTookLocks(m_folder.path(), members, ports));
    QCOMPARE(QDir(m_folder.path()).entryList({"kestravo-*.lock"}).size() >= 3, true);

    StationLocks next(m_folder.path());
    QVERIFY(!next.acquire(members, ports));
}

// A start killed in the middle of taking over a crashed copy's lock left
// the empty file Qt marks its removal with (".rmlock"), which Qt honours
// for 30 s: the copy is gone all the same, and the next start takes over.
void TestStationLocks::lockOfACrashedCopyIsTakenOverWhileARemovalWasCutShort()
{
    const QString members = m_files.filePath("cut.sqlite");
    const PortMap ports{m_files.filePath("cut-a"), m_files.filePath("cut-m")};
    const QStringList before = QDir(m_folder.path()).entryList({"kestravo-*.lock"});
    QVERIFY(crashedCopyTookLocks(m_folder.path(), members, ports));
    QStringList left = QDir(m_folder.path()).entryList({"kestravo-*.lock"});
    for (const QString& old : before)
        left.removeAll(old);
    QVERIFY(!left.isEmpty());
    for (const QString& lock : left) {
        QFile removal(m_folder.filePath(lock + ".rmlock"));
        QVERIFY(removal.open(QIODevice::WriteOnly)); // made, and nothing written before the kill
    }

    StationLocks next(m_folder.path());
    const auto holder = next.acquire(members, ports);
    QVERIFY2(!holder, holder ? qPrintable(StationLocks::refusal(*holder)) : "");
}

void TestStationLocks::oneLineForBothPortsIsNoConflict()
{
    StationLocks locks(m_folder.path());
    QVERIFY(!locks.acquire(m_files.filePath("single.sqlite"), {"/dev/null", "/dev/null"}));
}

void TestStationLocks::lockFolderIsThisUsersOwn_data()
{
    QTest::addColumn<QString>("runtimeMode"); // empty: no $XDG_RUNTIME_DIR
    QTest::addColumn<bool>("inRuntimeFolder");
    QTest::newRow("this user's runtime folder") << "0700" << true;
    QTest::newRow("a runtime folder others can write") << "0777" << false;
    QTest::newRow("no runtime folder") << "" << false;
}

void TestStationLocks::lockFolderIsThisUsersOwn()
{
    QFETCH(QString, runtimeMode);
    QFETCH(bool, inRuntimeFolder);
    QTemporaryDir runtime;
    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&kept] { qputenv("XDG_RUNTIME_DIR", kept); });
    if (runtimeMode.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        QCOMPARE(::chmod(QFile::encodeName(runtime.path()).constData(), runtimeMode.toUInt(nullptr, 8)), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    const QString folder = StationLocks::defaultFolder();
    QCOMPARE(folder == runtime.path(), inRuntimeFolder);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(status.st_mode & 077, 0u);
    QCOMPARE(status.st_uid, ::geteuid());
}

void TestStationLocks::lockThatCannotBeTakenOverSaysWhatToDo()
{
    // A copy run by another user (root) left its locks in a folder this
    // user may not change.
    QTemporaryDir folder;
    QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const PortMap ports{folder.filePath("left-a"), folder.filePath("left-m")};
    const pid_t crashed = ::fork();
    if (crashed == 0) {
        StationLocks locks(folder.path());
        ::_exit(locks.acquire(QStringLiteral("postgresql://kestravo@localhost/m"), ports) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(crashed, &status, 0), crashed);
    QCOMPARE(WEXITSTATUS(status), 0);

    const pid_t next = ::fork();
    if (next == 0) {
        if (::geteuid() == 0 ? ::setuid(65534) != 0 : ::chmod(QFile::encodeName(folder.path()).constData(), 0555) != 0)
            ::_exit(2);
        StationLocks locks(folder.path());
        const auto holder = locks.acquire(QStringLiteral("postgresql://kestravo@localhost/m"), ports);
        if (!holder)
            ::_exit(3);
        const QString refusal = StationLocks::refusal(*holder);
        ::_exit(holder->cannotTakeOver && refusal.contains(holder->lockPath) && refusal.contains("sudo rm") ? 0 : 4);
    }
    QCOMPARE(::waitpid(next, &status, 0), next);
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestStationLocks)
#include "test_station_locks.moc"

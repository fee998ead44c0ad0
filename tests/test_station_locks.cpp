// One station per member file and per serial port on a machine.
#include "app/station_locks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

class TestStationLocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStart_data();
    void secondStart();
    void lockOfACrashedCopyIsTakenOver();
    void oneLineForBothPortsIsNoConflict();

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
    // A copy that takes the locks and dies without giving them back.
    const pid_t copy = ::fork();
    if (copy == 0) {
        StationLocks locks(m_folder.path());
        ::_exit(locks.acquire(members, ports) ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(copy, &status, 0), copy);
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(QDir(m_folder.path()).entryList({"kestravo-*.lock"}).size() >= 3, true);

    StationLocks next(m_folder.path());
    QVERIFY(!next.acquire(members, ports));
}

void TestStationLocks::oneLineForBothPortsIsNoConflict()
{
    StationLocks locks(m_folder.path());
    QVERIFY(!locks.acquire(m_files.filePath("single.sqlite"), {"/dev/null", "/dev/null"}));
}

QTEST_GUILESS_MAIN(TestStationLocks)
#include "test_station_locks.moc"

// kestravo-bench-shared [--members N] [--stations S]: with N members
// (100,000 unless told) on a PostgreSQL server that S stations share (20
// unless told, in this one process), the time an alarm's room search takes
// and how long a change saved at one station takes to reach every other.
// Run it under pg_virtualenv, which starts a throwaway server.
#include "bench_report.h"
#include "storage/database_thread.h"
#include "storage/member_store.h"
#include "support/test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSearches = 1000;
constexpr int kChanges = 10;

MemberRecord memberOf(int room)
{
    return {QString::number(room), QStringLiteral("สมชาย"), QStringLiteral("ใจดี"),
            QStringLiteral("0811111111"), QStringLiteral("0822222222"), QStringLiteral("0833333333"),
            QStringLiteral("Emergency")};
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// An alarm's room search at another station, for rooms anywhere in the
// table, as the alarm thread asks it: through the station's database thread.
void measureSearches(DatabaseThread& station, int members)
{
    std::vector<double> ms;
    int fromLastRead = 0;
    for (int i = 0; i < kSearches; ++i) {
        const int room = 1 + int(QRandomGenerator::global()->bounded(members));
        QElapsedTimer timer;
        timer.start();
        const DatabaseThread::RoomAnswer answer = station.findRoom(QString::number(room));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        fromLastRead += answer.fromLastRead;
        if (!answer.member)
            std::printf("room %d was not found\n", room);
    }
    report("room search, median", percentile(ms, 0.5), "ms", 20);
    report("room search, 99th percentile", percentile(ms, 0.99), "ms", 20);
    report("room search, slowest", percentile(ms, 1.0), "ms", DatabaseThread::kRoomSearchDeadlineMs + 1);
    std::printf("room searches answered from the members last read: %d of %d\n", fromLastRead, kSearches);
}

// A save at the first station until every other station's database thread
// has read it (what its grid and its alarms are given).
void measureChangeShown(QVector<DatabaseThread*>& stations, int members)
{
    const QVector<StoredMember> rows = stations[0]->lastRead();
    std::vector<double> ms;
    for (int i = 0; i < kChanges; ++i) {
        const StoredMember shown = rows[int(QRandomGenerator::global()->bounded(members))];
        MemberRecord changed = shown.record;
        changed.name = QStringLiteral("วิชัย %1").arg(i);

        QEventLoop loop;
        QSet<DatabaseThread*> holding;
        QList<QMetaObject::Connection> watching;
        for (int s = 1; s < stations.size(); ++s) {
            DatabaseThread* station = stations[s];
            watching.append(QObject::connect(station, &DatabaseThread::membersRead, &loop,
                                             [&, station](const QVector<StoredMember>& read) {
                for (const StoredMember& row : read) {
                    if (row.rowId == shown.rowId && row.record == changed) {
                        holding.insert(station);
                        break;
                    }
                }
                if (holding.size() == stations.size() - 1)
                    loop.quit();
            }));
        }
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        const auto stored = stations[0]->withMembers(5000, [&](MemberStore& store) {
            return store.update(shown.rowId, shown.record, changed);
        });
        if (stored != MemberStore::WriteResult::Stored)
            std::printf("the save failed: %s\n", qPrintable(stations[0]->state().lastError));
        loop.exec();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (const auto& c : watching)
            QObject::disconnect(c);
        if (holding.size() != stations.size() - 1)
            std::printf("only %lld of %lld stations held the change\n", qlonglong(holding.size()),
                        qlonglong(stations.size() - 1));
    }
    report("change held by every station, median", percentile(ms, 0.5), "ms", 2000);
    report("change held by every station, slowest", percentile(ms, 1.0), "ms", 2000);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"members", "How many members the server holds.", "count", "100000"});
    parser.addOption({"stations", "How many stations share the server.", "count", "20"});
    parser.addHelpOption();
    parser.process(app);
    const int members = std::max(1, parser.value("members").toInt());
    const int stationCount = std::max(2, parser.value("stations").toInt());
    if (!TestServer::isThere()) {
        std::fprintf(stderr, "run it under pg_virtualenv, which starts a throwaway server\n");
        return 2;
    }

    const QString database = TestServer::newDatabase();
    MemberStore setup;
    if (!setup.open(database) || setup.isAway()) {
        std::fprintf(stderr, "%s\n", qPrintable(setup.lastError()));
        return 1;
    }
    QVector<MemberRecord> records;
    records.reserve(members);
    for (int room = 1; room <= members; ++room)
        records.append(memberOf(room));
    QElapsedTimer fill;
    fill.start();
    setup.insertAll(records);
    setup.close();
    std::printf("%d members stored on the server in %lld ms\n", members, fill.elapsed());

    QVector<DatabaseThread*> stations;
    QTemporaryDir spools;
    for (int i = 0; i < stationCount; ++i) {
        auto* station = new DatabaseThread(&app);
        QString error;
        if (!station->open(database, spools.filePath(QStringLiteral("spool %1.sqlite").arg(i)), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        station->start();
        stations.append(station);
    }
    std::printf("%d stations on one server\n", stationCount);
    measureSearches(*stations[1], members);
    measureChangeShown(stations, members);
    for (DatabaseThread* station : stations)
        station->stop(5000);
    return 0;
}

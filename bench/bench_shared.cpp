// kestravo-bench-shared [--members N] [--stations S]: with N members
// (100,000 unless told) on a PostgreSQL server that S stations share (20
// unless told, in this one process), the time an alarm's room search takes,
// how long a change saved at one station takes to reach every other, and how
// many of the table's rows the server read for each save.
// Run it under pg_virtualenv, which starts a throwaway server.
#include "bench_report.h"
#include "station/database_thread.h"
#include "members/member_store.h"
#include "support/sql_rows.h"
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
// A server's backend tells its counts of rows read within this time of going idle.
constexpr int kStatisticsFlushMs = 11000;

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
bool measureSearches(DatabaseThread& station, int members)
{
    std::vector<double> ms;
    int fromLastRead = 0;
    int found = 0;
    for (int i = 0; i < kSearches; ++i) {
        const int room = 1 + int(QRandomGenerator::global()->bounded(members));
        QElapsedTimer timer;
        timer.start();
        const DatabaseThread::RoomAnswer answer = station.findRoom(QString::number(room));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        fromLastRead += answer.fromLastRead;
        found += answer.member.has_value();
    }
    if (!precondition("rooms found", found, kSearches)) {
        noFigure("room search");
        return false;
    }
    report("room search, median", percentile(ms, 0.5), "ms", 5);
    report("room search, 99th percentile", percentile(ms, 0.99), "ms", 5);
    report("room search, slowest", percentile(ms, 1.0), "ms", DatabaseThread::kRoomSearchDeadlineMs + 1);
    std::printf("room searches answered from the members last read: %d of %d\n", fromLastRead, kSearches);
    return true;
}

// A save at the first station until every other station's database thread
// has read it (what its grid and its alarms are given).
// The rows of "sms_1" the server has read so far, by any means.
qint64 rowsReadOnServer(const QString& database)
{
    const QList<QStringList> rows = sqlRows(
        database, "SELECT COALESCE(seq_tup_read, 0) + COALESCE(idx_tup_fetch, 0) FROM pg_stat_user_tables "
                  "WHERE relname = 'sms_1'");
    return rows.isEmpty() ? -1 : rows.first().first().toLongLong();
}

void waitMs(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

bool measureChangeShown(QVector<DatabaseThread*>& stations, int members, const QString& database)
{
    int heldEverywhere = 0;
    waitMs(kStatisticsFlushMs); // the reading at each station's start counted before
    const qint64 readBefore = rowsReadOnServer(database);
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
        // The wait for the save may have let every station's answer in already.
        if (holding.size() != stations.size() - 1)
            loop.exec();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (const auto& c : watching)
            QObject::disconnect(c);
        heldEverywhere += holding.size() == stations.size() - 1;
        std::printf("change %d held by %lld of %lld stations in %.0f ms\n", i + 1, qlonglong(holding.size()),
                    qlonglong(stations.size() - 1), ms.back());
    }
    if (!precondition("changes held by every station", heldEverywhere, kChanges)) {
        noFigure("change held by every station");
        return false;
    }
    report("change held by every station, median", percentile(ms, 0.5), "ms", 300);
    report("change held by every station, slowest", percentile(ms, 1.0), "ms", 1000);
    waitMs(kStatisticsFlushMs);
    const qint64 readAfter = rowsReadOnServer(database);
    if (readBefore < 0 || readAfter < 0) {
        noFigure("rows of the table read per save");
        return false;
    }
    report("rows of the table read per save, all stations", double(readAfter - readBefore) / kChanges,
           "rows", 100);
    return true;
}

} // namespace

// Every station keeps its waiting alarms on the server (10 each); 5 desks
// read the list as the stations window does. A new alarm at one station,
// until every desk's reading holds it.
bool measureOpenAlarmsSeen(QVector<DatabaseThread*>& stations)
{
    constexpr int kPerStation = 10;
    constexpr int kDesks = 5;
    constexpr int kSamples = 40;
    const auto alarmsOf = [](int station, int count) {
        QList<OpenAlarm> open;
        for (int i = 0; i < count; ++i)
            open.append({QStringLiteral("s%1-a%2").arg(station).arg(i), QStringLiteral("station %1").arg(station),
                         QString::number(1000 + i), QStringLiteral("%1 member").arg(1000 + i),
                         QDateTime::currentDateTime().toString(Qt::ISODateWithMs), OpenAlarm::kWaiting, {}, 0});
        return open;
    };
    for (int s = 0; s < stations.size(); ++s)
        stations[s]->keepOpenAlarms(QStringLiteral("station %1").arg(s), alarmsOf(s, kPerStation));
    QVector<QTimer*> readers;
    for (int d = 0; d < kDesks; ++d) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, stations[d], &DatabaseThread::readOpenAlarms);
        // Each desk's window opened at a moment of its own.
        QTimer::singleShot(int(QRandomGenerator::global()->bounded(OpenAlarms::kReadEveryMs)), timer,
                           [timer] { timer->start(OpenAlarms::kReadEveryMs); });
        readers.append(timer);
    }
    const auto holds = [&](int desk, const QString& key) {
        for (const OpenAlarm& alarm : stations[desk]->openAlarms()) {
            if (alarm.key == key)
                return true;
        }
        return false;
    };
    waitMs(2 * OpenAlarms::kReadEveryMs);
    int listed = 0;
    for (int d = 0; d < kDesks; ++d)
        listed = std::max(listed, int(stations[d]->openAlarms().size()));
    std::vector<double> ms;
    for (int n = 0; n < kSamples; ++n) {
        const int s = int(QRandomGenerator::global()->bounded(stations.size()));
        QList<OpenAlarm> open = alarmsOf(s, kPerStation);
        open.append(alarmsOf(s, kPerStation + 1).last());
        open.last().key = QStringLiteral("s%1-new%2").arg(s).arg(n);
        QElapsedTimer clock;
        clock.start();
        stations[s]->keepOpenAlarms(QStringLiteral("station %1").arg(s), open);
        QVector<qint64> seenAt(kDesks, -1);
        while (clock.elapsed() < 5000 && std::count(seenAt.begin(), seenAt.end(), -1) > 0) {
            waitMs(2);
            for (int d = 0; d < kDesks; ++d) {
                if (seenAt[d] < 0 && holds(d, open.last().key))
                    seenAt[d] = clock.elapsed();
            }
        }
        for (qint64 at : seenAt) {
            if (at >= 0)
                ms.push_back(double(at));
        }
        stations[s]->keepOpenAlarms(QStringLiteral("station %1").arg(s), alarmsOf(s, kPerStation));
    }
    qDeleteAll(readers);
    const bool allListed = precondition("alarms listed at a desk", listed, stations.size() * kPerStation);
    const bool allSeen = precondition("changes seen by every desk", int(ms.size()), kSamples * kDesks);
    if (!allListed || !allSeen) {
        noFigure("open alarms' change seen at every desk, 99th percentile");
        return false;
    }
    report("open alarms' change seen at every desk, median", percentile(ms, 0.5), "ms", 1000);
    report("open alarms' change seen at every desk, 99th percentile", percentile(ms, 0.99), "ms", 1000);
    return percentile(ms, 0.99) < 1000;
}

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
    const bool searched = measureSearches(*stations[1], members);
    const bool changed = measureChangeShown(stations, members, database);
    const bool openSeen = measureOpenAlarmsSeen(stations);
    for (DatabaseThread* station : stations)
        station->stop(5000);
    return searched && changed && openSeen ? 0 : 1;
}

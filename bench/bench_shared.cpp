// kestravo-bench-shared [--members N]: with N members (100,000 unless told)
// on a PostgreSQL server, the time an alarm's room search takes, and how long
// a change saved at one station takes to show in the other station's member
// grid. Run it under pg_virtualenv, which starts a throwaway server.
#include "bench_report.h"
#include "platform/member_changes.h"
#include "platform/member_store.h"
#include "registry/member_table.h"
#include "support/test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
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

// An alarm's room search at the other station, for rooms anywhere in the table.
void measureSearches(MemberStore& store, int members)
{
    std::vector<double> ms;
    for (int i = 0; i < kSearches; ++i) {
        const int room = 1 + int(QRandomGenerator::global()->bounded(members));
        QElapsedTimer timer;
        timer.start();
        const MemberStore::Lookup lookup = store.findRoom(QString::number(room));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!lookup.member || lookup.fromMemory)
            std::printf("room %d was not found on the server\n", room);
    }
    report("room search, median", percentile(ms, 0.5), "ms", 20);
    report("room search, 99th percentile", percentile(ms, 0.99), "ms", 20);
    report("room search, slowest", percentile(ms, 1.0), "ms", 20);
}

// A save at one station until the other station's grid holds it, as the main
// window follows: the notification, then the grid's reload.
void measureChangeShown(MemberStore& office, MemberStore& guard, int members)
{
    MemberTable guardGrid(guard);
    guardGrid.reload();
    MemberChanges guardChanges(guard);
    guardChanges.start();
    QObject::connect(&guardChanges, &MemberChanges::changed, &guardGrid, [&guardGrid] { guardGrid.reload(); });

    std::vector<double> ms;
    for (int i = 0; i < kChanges; ++i) {
        const int row = int(QRandomGenerator::global()->bounded(members));
        const StoredMember shown{guardGrid.rowIdAt(row), guardGrid.recordAt(row)};
        MemberRecord changed = shown.record;
        changed.name = QStringLiteral("วิชัย %1").arg(i);

        QEventLoop loop;
        QElapsedTimer timer;
        const auto shownThere = QObject::connect(&guardGrid, &QAbstractItemModel::modelReset, &loop, [&] {
            if (guardGrid.rowOfId(shown.rowId) && guardGrid.recordAt(*guardGrid.rowOfId(shown.rowId)) == changed)
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        timer.start();
        if (office.update(shown.rowId, shown.record, changed) != MemberStore::WriteResult::Stored)
            std::printf("the save failed: %s\n", qPrintable(office.lastError()));
        loop.exec();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        QObject::disconnect(shownThere);
    }
    report("change shown at the other station, median", percentile(ms, 0.5), "ms", 2000);
    report("change shown at the other station, slowest", percentile(ms, 1.0), "ms", 2000);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"members", "How many members the server holds.", "count", "100000"});
    parser.addHelpOption();
    parser.process(app);
    const int members = std::max(1, parser.value("members").toInt());
    if (!TestServer::isThere()) {
        std::fprintf(stderr, "run it under pg_virtualenv, which starts a throwaway server\n");
        return 2;
    }

    const QString database = TestServer::newDatabase();
    MemberStore office, guard;
    if (!office.open(database) || office.isAway() || !guard.open(database) || guard.isAway()) {
        std::fprintf(stderr, "%s\n", qPrintable(office.lastError()));
        return 1;
    }
    QVector<MemberRecord> records;
    records.reserve(members);
    for (int room = 1; room <= members; ++room)
        records.append(memberOf(room));
    QElapsedTimer fill;
    fill.start();
    office.insertAll(records);
    std::printf("%d members stored on the server in %lld ms\n", members, fill.elapsed());

    measureSearches(guard, members);
    measureChangeShown(office, guard, members);
    return 0;
}

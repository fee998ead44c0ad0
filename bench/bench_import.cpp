// kestravo-bench-import: reading the Jet 4 test file, and the fixture's rows
// repeated to 10,000 stored through the import's own path in one transaction.
#include "bench_report.h"
#include "members/mdb_member_file.h"
#include "members/member_store.h"
#include "members/member_import.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int kRows = 10000;
constexpr int kReads = 20;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString fixture = QStringLiteral(KESTRAVO_TEST_DATA "/members-jet4.mdb");

    QElapsedTimer readClock;
    readClock.start();
    MdbMemberFile::Contents contents;
    for (int i = 0; i < kReads; ++i)
        contents = MdbMemberFile::read(fixture);
    const double readMs = readClock.nsecsElapsed() / 1e6 / kReads;
    if (contents.rows.isEmpty())
        return 1;

    // Rooms made distinct, so that the plan lets every row through.
    QVector<MemberRecord> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        MemberRecord row = contents.rows[i % contents.rows.size()];
        row.room = QString::number(10000 + i);
        rows.append(row);
    }
    QTemporaryDir dir;
    MemberStore store;
    if (!store.open(dir.filePath("members.sqlite")))
        return 1;
    QElapsedTimer storeClock;
    storeClock.start();
    const MemberImport::Plan plan = MemberImport::plan(*store.loadAll(), rows);
    const bool stored = store.insertAll(plan.toImport);
    const double storeMs = storeClock.nsecsElapsed() / 1e6;

    std::printf("Kestravo member import\n");
    report("reading the Jet 4 test file (5 rows)", readMs, "ms", 100);
    report("10,000 rows planned and stored, one transaction", storeMs, "ms", 2000);
    return stored && plan.toImport.size() == kRows ? 0 : 1;
}

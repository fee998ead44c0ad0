#include "service/import_command.h"

#include "service/command_line.h"
#include "service/server_watchdog.h"
#include "members/mdb_member_file.h"
#include "members/member_store.h"
#include "members/member_import.h"

#include <cstdio>

int runImportCommand(const StartOptions& options)
{
    // The .mdb first: one that imports nothing leaves the member database
    // exactly as it was, not even made or set up.
    const MdbMemberFile::Contents contents = MdbMemberFile::read(options.importPath);
    const QString problem = MemberImport::problemTextEnglish(contents);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "kestravo: %s: %s; nothing imported\n", qPrintable(options.importPath),
                     qPrintable(problem));
        return 1;
    }
    ServerWatchdog watchdog(options.databasePath);
    MemberStore store;
    if (!store.open(options.databasePath) || !store.makeTableReady()) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n",
                     qPrintable(store.lastError()));
        return 1;
    }
    const auto stored = store.loadAll();
    const MemberImport::Plan plan = MemberImport::plan(stored.value_or(QVector<StoredMember>{}),
                                                       contents.rows);
    watchdog.beat(); // the .mdb file may have taken a while
    if (!stored || !store.insertAll(plan.toImport, [&watchdog](int) { watchdog.beat(); })) {
        std::fprintf(stderr, "kestravo: nothing imported: %s\n", qPrintable(store.lastError()));
        return 1;
    }
    std::printf("%s: %d rows read, %d imported, %d not imported\n", qPrintable(options.importPath),
                int(contents.rows.size()), int(plan.toImport.size()), plan.skipped);
    for (const MemberImport::Line& line : plan.listed) {
        std::printf("row %d (room \"%s\", %s): %s\n", line.row, qPrintable(line.record.room),
                    qPrintable(line.record.name), qPrintable(MemberImport::noteTextEnglish(line.note)));
    }
    return plan.toImport.isEmpty() ? 1 : 0;
}

#include "service/history_command.h"

#include "service/command_line.h"
#include "service/server_watchdog.h"
#include "history/history_csv.h"
#include "history/history_json.h"
#include "history/history_store.h"
#include "members/member_store.h"

#include <QFile>
#include "database/private_files.h"

#include <QSaveFile>
#include <QScopeGuard>
#include <cstdio>

int runHistoryCommand(const StartOptions& options)
{
    ServerWatchdog watchdog(options.databasePath);
    MemberStore members; // refuses a file that is no database; makes nothing
    if (!members.openForReading(options.databasePath)) {
        std::fprintf(stderr, "kestravo: cannot use the member database %s\n",
                     qPrintable(members.lastError()));
        return 1;
    }
    // Only read: the file is left as it lies, and no table is made.
    HistoryStore history;
    if (!history.openForReading(options.databasePath, !members.readOnlyReason().isEmpty())) {
        std::fprintf(stderr, "kestravo: cannot read the history: %s\n", qPrintable(history.problem()));
        return 1;
    }
    history.beginSnapshot();
    const auto endSnapshot = qScopeGuard([&history] { history.endSnapshot(); });
    QString error;
    if (options.json || options.csvPath.isEmpty()) {
        QFile standardOutput;
        standardOutput.open(stdout, QIODevice::WriteOnly);
        WatchedOutput out(standardOutput, watchdog);
        const int written = options.json ? HistoryJson::write(history, options.historyFilter, out, &error)
                                         : HistoryCsv::write(history, options.historyFilter, out, false, &error);
        if (written < 0) {
            std::fprintf(stderr, "kestravo: cannot read the history: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    QSaveFile file(options.csvPath);
    WatchedOutput out(file, watchdog);
    const int rows = file.open(QIODevice::WriteOnly) && PrivateFiles::keepPrivate(file)
                         ? HistoryCsv::write(history, options.historyFilter, out, true, &error)
                         : -1;
    if (rows < 0 || !file.commit()) {
        std::fprintf(stderr, "kestravo: cannot write %s: %s\n", qPrintable(options.csvPath),
                     qPrintable(error.isEmpty() ? file.errorString() : error));
        return 1;
    }
    std::printf("%d alarms written to %s\n", rows, qPrintable(options.csvPath));
    return 0;
}

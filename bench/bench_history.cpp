// kestravo-bench-history [--attempts N]: with a history of N send attempts
// (1,000,000 unless told), the time the history window takes to show its
// first page, a filter by room, what recording one attempt costs, and the
// write-ahead log after 20,000 entries recorded with the window open.
#include "bench_report.h"
#include "monitor/history_model.h"
#include "monitor/history_window.h"
#include "history/history_store.h"
#include "members/member_store.h"
#include "support/member_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kAttemptsPerAlarm = 3;
constexpr int kRooms = 500;
constexpr int kRecordings = 200;
constexpr int kRecordingsWithWindowOpen = 20000;


// Fills the history as a long-running station would have, in one transaction.
void fillHistory(const HistoryStore& history, int attempts)
{
    QSqlDatabase db = QSqlDatabase::database(history.connectionName(), false);
    db.transaction();
    QSqlQuery alarm(db);
    alarm.prepare("INSERT INTO kestravo_alarm (alarm_key, station, read_at, read_at_utc, "
                  "reported_room, found, member_room, member_name, member_surname, acknowledged_at) "
                  "VALUES (?, 'bench', ?, ?, ?, 'named', ?, 'Somchai', 'Jaidee', ?)");
    QSqlQuery attempt(db);
    attempt.prepare("INSERT INTO kestravo_sms_attempt (alarm_key, number, position, attempt, coding, "
                    "parts, verdict, final, modem_words, message_reference, started_at, verdict_at) "
                    "VALUES (?, '0811111111', ?, 1, 'gsm7', 1, ?, 1, '+CMGS: 1 OK', '1', ?, ?)");
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < attempts / kAttemptsPerAlarm; ++i) {
        const QString key = QStringLiteral("bench-%1").arg(i);
        const QDateTime at = start.addSecs(i * 60);
        const QString room = QString::number(1 + i % kRooms);
        for (const QVariant& v : {QVariant(key), QVariant(HistoryStore::timeText(at)),
                                  QVariant(at.toUTC().toString(Qt::ISODateWithMs)), QVariant(room),
                                  QVariant(room), QVariant(HistoryStore::timeText(at))})
            alarm.addBindValue(v);
        alarm.exec();
        for (int position = 1; position <= kAttemptsPerAlarm; ++position) {
            for (const QVariant& v : {QVariant(key), QVariant(position),
                                      QVariant(i % 50 == 0 ? HistoryStore::kNotSent : HistoryStore::kSent),
                                      QVariant(HistoryStore::timeText(at)), QVariant(HistoryStore::timeText(at))})
                attempt.addBindValue(v);
            attempt.exec();
        }
    }
    db.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption attemptsOption("attempts", "How many attempts the history holds.",
                                            "count", "1000000");
    parser.addOption(attemptsOption);
    parser.addHelpOption();
    parser.process(app);
    const int attempts = parser.value(attemptsOption).toInt();

    MemberFile file;
    file.create({});
    MemberStore members; // as a station opens it: with a write-ahead log
    if (!members.open(file.path()))
        return 1;
    HistoryStore history;
    if (!history.open(file.path()))
        return 1;
    QElapsedTimer fillClock;
    fillClock.start();
    fillHistory(history, attempts);
    std::printf("history of %d attempts written in %.1f s\n", attempts, fillClock.elapsed() / 1000.0);
    // The filling was one large transaction: its log is folded back and
    // emptied, so that the log measured below is the recording's own.
    QSqlQuery(QSqlDatabase::database(history.connectionName(), false))
        .exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));

    QElapsedTimer windowClock;
    windowClock.start();
    HistoryWindow window(history);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const double firstPageMs = windowClock.nsecsElapsed() / 1e6;

    QElapsedTimer filterClock;
    filterClock.start();
    window.findChild<QLineEdit*>("Text_room")->setText("250");
    QCoreApplication::processEvents();
    window.findChild<QTableView*>("Grid_history")->viewport()->repaint();
    const double filterMs = filterClock.nsecsElapsed() / 1e6;
    const int roomRows = window.model()->rowCount();

    HistoryStore::AttemptEntry entry;
    entry.alarmKey = "bench-0";
    entry.number = "0811111111";
    entry.verdict = HistoryStore::kSent;
    entry.verdictAt = QDateTime::currentDateTime();
    QElapsedTimer recordClock;
    recordClock.start();
    for (int i = 0; i < kRecordings; ++i)
        history.recordAttempt(entry);
    const double recordMs = recordClock.nsecsElapsed() / 1e6 / kRecordings;

    // The window stays open, scrolled, while a busy station records: its
    // reading must not keep the log from being folded back into the file.
    window.findChild<QLineEdit*>("Text_room")->clear();
    window.model()->fetchMore({});
    for (int i = 0; i < kRecordingsWithWindowOpen; ++i) {
        entry.alarmKey = QStringLiteral("wal-%1").arg(i);
        history.recordAttempt(entry);
    }
    const double walMegabytes = QFileInfo(file.path() + "-wal").size() / (1024.0 * 1024.0);

    std::printf("Kestravo history with %d attempts\n", attempts);
    report("history window: first page shown", firstPageMs, "ms", 300);
    report("filter by room (first page)", filterMs, "ms", 300);
    std::printf("%-44s %10d\n", "  rows fetched for the room so far", roomRows);
    report("recording one attempt (committed)", recordMs, "ms", 5);
    report("write-ahead log after 20,000 entries, window open", walMegabytes, "MB", 8);
    return history.problem().isEmpty() ? 0 : 1;
}

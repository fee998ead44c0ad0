#include "core/alarm_trace.h"

#include <QHash>
#include <QMutex>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

std::atomic<bool> g_on{false};
QMutex g_mutex;
std::function<void(const AlarmTrace::Record&)> g_output; // guarded by g_mutex
QHash<QString, double> g_readByRoom;                    // guarded by g_mutex
QHash<QString, AlarmTrace::Record> g_open;              // guarded by g_mutex

// Reports that never became an alarm (a repeat) are not held for ever.
constexpr int kMostOpen = 1000;

double monotonicMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so differences between stages
    // hold.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

const char* const kStageNames[AlarmTrace::kStageCount] = {"room_found", "queued", "journaled", "pauses_done",
                                                         "journal_caught_up", "first_modem_byte"};

} // namespace

QString AlarmTrace::Record::text() const
{
    // Blanks in the source become underscores, so "members last read" stays one field of a line
    // split at blanks.
    QString line = QStringLiteral("alarm-trace room=%1 from=%2 line_read=%3")
                       .arg(room, from.isEmpty() ? QStringLiteral("-") : QString(from).replace(QLatin1Char(' '), QLatin1Char('_')))
                       .arg(lineReadMs, 0, 'f', 3);
    for (int i = 0; i < kStageCount; ++i) {
        if (stageMs[i] >= 0)
            line += QStringLiteral(" %1=+%2").arg(QLatin1String(kStageNames[i])).arg(stageMs[i], 0, 'f', 2);
    }
    if (queued)
        line += QStringLiteral(" pauses=%1").arg(pausesMs);
    else
        line += QStringLiteral(" not_sent");
    return line;
}

void AlarmTrace::setOutput(std::function<void(const Record&)> output)
{
    QMutexLocker lock(&g_mutex);
    // The flag is taken from output before the move, which may leave it empty. Both tables are
    // cleared so that no times from an earlier output reach the new one.
    g_on = bool(output);
    g_output = std::move(output);
    g_readByRoom.clear();
    g_open.clear();
}

void AlarmTrace::toStandardError()
{
    setOutput([](const Record& record) { std::fprintf(stderr, "%s\n", qPrintable(record.text())); });
}

void AlarmTrace::fromEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("KESTRAVO_TRACE"))
        toStandardError();
}

bool AlarmTrace::isOn()
{
    return g_on.load(std::memory_order_relaxed);
}

void AlarmTrace::lineRead(const QString& room)
{
    if (!isOn())
        return;
    // Read before the lock is asked for, so that waiting for another thread does not count as the
    // alarm's time.
    const double now = monotonicMs();
    QMutexLocker lock(&g_mutex);
    if (g_readByRoom.size() >= kMostOpen)
        g_readByRoom.clear();
    g_readByRoom.insert(room, now);
}

void AlarmTrace::roomFound(const QString& alarmKey, const QString& room, const QString& from)
{
    if (!isOn())
        return;
    const double now = monotonicMs();
    QMutexLocker lock(&g_mutex);
    Record record;
    record.room = room;
    record.from = from;
    // take() also removes the entry, so a poll's time serves one alarm. A room without an entry
    // gives 0, which the next test turns into now, making room_found +0.00.
    record.lineReadMs = g_readByRoom.take(room);
    if (record.lineReadMs <= 0)
        record.lineReadMs = now; // raised without a poll (a test, a resume)
    record.stageMs[int(Stage::RoomFound)] = now - record.lineReadMs;
    if (g_open.size() >= kMostOpen)
        g_open.clear();
    g_open.insert(alarmKey, record);
}

void AlarmTrace::reached(const QString& alarmKey, Stage stage)
{
    if (!isOn())
        return;
    const double now = monotonicMs();
    QMutexLocker lock(&g_mutex);
    // Only the first arrival at a stage is recorded; later calls for the same stage leave its time
    // as it was.
    const auto open = g_open.find(alarmKey);
    if (open != g_open.end() && open->stageMs[int(stage)] < 0)
        open->stageMs[int(stage)] = now - open->lineReadMs;
}

void AlarmTrace::finish(const QString& alarmKey, int pausesMs, bool queued)
{
    if (!isOn())
        return;
    // Both are copied out under the lock and used after it is released: a slow output holds up no
    // other thread, and one that calls back into the trace does not deadlock on the mutex.
    std::function<void(const Record&)> output;
    Record record;
    {
        QMutexLocker lock(&g_mutex);
        if (!g_open.contains(alarmKey))
            return;
        record = g_open.take(alarmKey);
        output = g_output;
    }
    record.pausesMs = pausesMs;
    record.queued = queued;
    if (output)
        output(record);
}

#pragma once

#include "core/worker_thread.h"

#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <functional>

// The thread on which the station's journal is written. The alarm thread
// hands each record over and goes on at once; the records are kept in the
// order they were handed. Before the modem hears of an alert the sender
// waits until everything handed is kept (waitUntilKept), which the sender's
// fixed pauses before an attempt nearly always cover: the disk's sync then
// costs the alarm path nothing.
//
// A record the journal refuses (a disk full, a lock held by another
// program) is not dropped: it waits, with every record handed after it, and
// is written again, in order, every kRetryMs until the journal takes it.
class JournalThread {
public:
    // Writes one record; false when the journal refused it.
    using Record = std::function<bool()>;
    static constexpr int kRetryMs = 1000;

    JournalThread();
    ~JournalThread() { finish(); }
    JournalThread(const JournalThread&) = delete;
    JournalThread& operator=(const JournalThread&) = delete;

    // Told on the journal's thread whenever the count of records waiting to
    // be written again changes. Set before anything is handed.
    void setOnWaiting(std::function<void(int waiting)> told) { m_onWaiting = std::move(told); }

    // Writes record on the journal's thread after everything handed before it.
    void hand(Record record);

    // Runs fn after everything handed, and waits for its result.
    template <typename F>
    auto runAndWait(F fn)
    {
        return m_thread.runAndWait(std::move(fn));
    }

    // Waits until everything handed so far is kept, at most limitMs: true
    // when it is. Once a wait has run out, the next ones return at once
    // until the journal has caught up with it: a journal that is stuck
    // costs the alarm path limitMs in all, not at every step.
    bool waitUntilKept(int limitMs);

    // Tries everything handed once, however long that takes.
    void drain();
    // Tries everything handed once more and ends the thread: nothing runs
    // on it after, whatever still waits. Before what the records use goes.
    void finish();

private:
    void writeWaiting(); // on the journal's thread
    void countKept(int records);

    QMutex m_mutex;
    QWaitCondition m_allKept;
    quint64 m_handed = 0;      // guarded by m_mutex
    quint64 m_kept = 0;        // guarded by m_mutex
    quint64 m_behindSince = 0; // what a wait that ran out wanted kept; guarded by m_mutex
    QList<Record> m_waiting;   // journal's thread only: refused, and what came after
    bool m_retrying = false;   // journal's thread only
    bool m_finished = false;   // the owner's thread only
    std::function<void(int)> m_onWaiting;
    WorkerThread m_thread; // last: it ends before what it uses goes
};

#pragma once

#include "core/worker_thread.h"

#include <QMutex>
#include <QWaitCondition>

// The thread on which the station's journal is written. The alarm thread
// hands each record over and goes on at once; the records are kept in the
// order they were handed. Before the modem hears of an alert the sender
// waits until everything handed is kept (waitUntilKept), which the sender's
// fixed pauses before an attempt nearly always cover: the disk's sync then
// costs the alarm path nothing.
class JournalThread {
public:
    JournalThread() : m_thread(QStringLiteral("kestravo journal")) {}
    // Everything handed is kept before the thread ends.
    ~JournalThread() { drain(); }
    JournalThread(const JournalThread&) = delete;
    JournalThread& operator=(const JournalThread&) = delete;

    // Runs fn on the journal thread after everything handed before it.
    template <typename F>
    void hand(F fn)
    {
        {
            QMutexLocker lock(&m_mutex);
            ++m_handed;
        }
        m_thread.post([this, fn = std::move(fn)]() mutable {
            fn();
            QMutexLocker lock(&m_mutex);
            ++m_kept;
            m_allKept.wakeAll();
        });
    }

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
    bool waitUntilKept(int limitMs)
    {
        QMutexLocker lock(&m_mutex);
        if (m_kept < m_behindSince)
            return false;
        const quint64 wanted = m_handed;
        const QDeadlineTimer deadline(limitMs);
        while (m_kept < wanted) {
            if (!m_allKept.wait(&m_mutex, deadline)) {
                if (m_kept >= wanted)
                    return true;
                m_behindSince = wanted;
                return false;
            }
        }
        return true;
    }

    // Keeps everything handed, however long it takes.
    void drain()
    {
        m_thread.runAndWait([] {});
    }

private:
    QMutex m_mutex;
    QWaitCondition m_allKept;
    quint64 m_handed = 0; // guarded by m_mutex
    quint64 m_kept = 0;   // guarded by m_mutex
    quint64 m_behindSince = 0; // what a wait that ran out wanted kept; guarded by m_mutex
    WorkerThread m_thread; // last: it ends before the counters go
};

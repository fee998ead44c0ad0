#include "service/journal_thread.h"

#include <QTimer>

JournalThread::JournalThread() : m_thread(QStringLiteral("kestravo journal")) {}


void JournalThread::hand(Record record)
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_handed;
    }
    m_thread.post([this, record = std::move(record)] {
        m_waiting.append(record);
        if (m_waiting.size() == 1)
            writeWaiting();
        else if (m_onWaiting)
            m_onWaiting(m_waiting.size()); // behind one that was refused
    });
}

void JournalThread::writeWaiting()
{
    const bool wasBehind = m_retrying;
    m_retrying = false;
    int kept = 0;
    while (!m_waiting.isEmpty() && m_waiting.first()()) {
        m_waiting.removeFirst();
        ++kept;
    }
    countKept(kept);
    const bool behind = !m_waiting.isEmpty();
    if (behind) {
        m_retrying = true;
        QTimer::singleShot(kRetryMs, m_thread.context(), [this] { writeWaiting(); });
    }
    if (m_onWaiting && (behind || wasBehind))
        m_onWaiting(m_waiting.size());
}

void JournalThread::countKept(int records)
{
    if (records == 0)
        return;
    QMutexLocker lock(&m_mutex);
    m_kept += quint64(records);
    m_allKept.wakeAll();
}

bool JournalThread::waitUntilKept(int limitMs)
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

void JournalThread::finish()
{
    if (m_finished)
        return;
    drain();
    m_finished = true;
    m_thread.stop();
}

void JournalThread::drain()
{
    if (m_finished)
        return;
    m_thread.runAndWait([this] {
        if (m_retrying)
            writeWaiting();
    });
}

/*
 * Takes members from the calling thread and writes them to the copy on a single pool thread.
 * Callers only merge into m_newest and m_changes under m_mutex; writeNewest() takes both out under
 * the lock, writes without it, and repeats until nothing is left.
 */
#include "members/member_copy_writer.h"

#include <QMutexLocker>

MemberCopyWriter::MemberCopyWriter(const MemberCopy& copy) : m_copy(copy)
{
    // One thread keeps the writings in order and apart from each other.
    m_pool.setMaxThreadCount(1);
}

MemberCopyWriter::~MemberCopyWriter()
{
    m_pool.waitForDone();
}

void MemberCopyWriter::saveLater(const QVector<StoredMember>& rows)
{
    QMutexLocker lock(&m_mutex);
    m_newest = rows; // shared, not copied, until either side changes
    m_changes.clear(); // the whole list holds them
    startWriting();
}

void MemberCopyWriter::changeLater(const QVector<StoredMember>& changed, const QVector<qint64>& gone)
{
    QMutexLocker lock(&m_mutex);
    // A later entry for a row replaces the one waiting; a row in both lists ends as gone.
    for (const StoredMember& row : changed)
        m_changes.insert(row.rowId, row);
    for (const qint64 rowId : gone)
        m_changes.insert(rowId, std::nullopt);
    startWriting();
}

void MemberCopyWriter::startWriting()
{
    if (m_writing)
        return;
    m_writing = true;
    m_pool.start([this] { writeNewest(); });
}

void MemberCopyWriter::writeNewest()
{
    for (;;) {
        std::optional<QVector<StoredMember>> rows;
        QMap<qint64, std::optional<StoredMember>> changes;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_newest && m_changes.isEmpty()) {
                // Cleared under the same lock that found nothing waiting, so whatever is given
                // next starts a new task.
                m_writing = false;
                return;
            }
            rows = std::exchange(m_newest, std::nullopt);
            changes = std::exchange(m_changes, {});
        }
        if (rows)
            m_copy.save(*rows);
        QVector<StoredMember> changed;
        QVector<qint64> gone;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            if (it.value())
                changed.append(*it.value());
            else
                gone.append(it.key());
        }
        if (!changed.isEmpty() || !gone.isEmpty())
            m_copy.change(changed, gone);
    }
}

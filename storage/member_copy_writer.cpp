/*
 * Hands the newest rows to one background task, which saves until none are left. m_writing changes
 * under the same lock as m_newest, so rows given just as the task ends start a new one.
 */
#include "storage/member_copy_writer.h"

#include <QMutexLocker>

MemberCopyWriter::MemberCopyWriter(const MemberCopy& copy) : m_copy(copy)
{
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
    if (m_writing)
        return;
    m_writing = true;
    m_pool.start([this] { writeNewest(); });
}

void MemberCopyWriter::writeNewest()
{
    for (;;) {
        QVector<StoredMember> rows;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_newest) {
                m_writing = false;
                return;
            }
            rows = std::move(*m_newest);
            // Moving the rows out leaves the optional engaged, so without the reset the loop would
            // go on saving.
            m_newest.reset();
        }
        // Runs without the lock, so saveLater does not wait for the file.
        m_copy.save(rows);
    }
}

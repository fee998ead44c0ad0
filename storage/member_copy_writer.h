#pragma once

#include "storage/member_copy.h"

#include <QMutex>
#include <QThreadPool>
#include <optional>

// Writes the station's copy of the members on a thread of its own: with a
// large member list the writing takes a noticeable part of a second, which
// the station's own thread owes to the alarms. Only the newest rows given are
// written; rows given while a writing is under way wait for it, so the file
// always ends with the newest. The destructor waits for the last writing.
class MemberCopyWriter {
public:
    explicit MemberCopyWriter(const MemberCopy& copy);
    ~MemberCopyWriter();

    void saveLater(const QVector<StoredMember>& rows);
    void waitForDone() { m_pool.waitForDone(); }

private:
    void writeNewest();

    const MemberCopy m_copy;
    QThreadPool m_pool;
    QMutex m_mutex;
    std::optional<QVector<StoredMember>> m_newest; // guarded by m_mutex
    bool m_writing = false;                         // guarded by m_mutex
};

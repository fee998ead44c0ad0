#pragma once

#include "members/member_copy.h"

#include <QMap>
#include <QMutex>
#include <QThreadPool>
#include <optional>

// Writes the station's copy of the members on a thread of its own: with a
// large member list the writing takes a noticeable part of a second, which
// the station's own thread owes to the alarms. What is given while a writing
// is under way waits for it and is written after it, the newest whole list
// first and the rows changed since then after it, so the file always ends
// with the newest. The destructor waits for the last writing.
class MemberCopyWriter {
public:
    explicit MemberCopyWriter(const MemberCopy& copy);
    ~MemberCopyWriter();

    // The whole list, in place of what the copy holds.
    void saveLater(const QVector<StoredMember>& rows);
    // Rows changed or gone since the list given last.
    void changeLater(const QVector<StoredMember>& changed, const QVector<qint64>& gone);
    void waitForDone() { m_pool.waitForDone(); }

private:
    void startWriting();
    void writeNewest();

    const MemberCopy m_copy;
    QThreadPool m_pool;
    QMutex m_mutex;
    std::optional<QVector<StoredMember>> m_newest;        // guarded by m_mutex
    QMap<qint64, std::optional<StoredMember>> m_changes; // by rowId, none: gone; guarded by m_mutex
    bool m_writing = false;                               // guarded by m_mutex
};

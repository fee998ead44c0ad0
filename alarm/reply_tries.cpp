#include "alarm/reply_tries.h"

#include <algorithm>

bool ReplyTries::isLockedOut(const QString& numberKey, const QDateTime& now) const
{
    const QDateTime until = m_lockedUntil.value(numberKey);
    return until.isValid() && now < until;
}

bool ReplyTries::fail(const QString& numberKey, const QDateTime& now)
{
    forgetOld(now);
    QList<QDateTime>& failed = m_failedAt[numberKey];
    failed.erase(std::remove_if(failed.begin(), failed.end(),
                                [&](const QDateTime& at) { return at.secsTo(now) >= kWindowSecs; }),
                 failed.end());
    failed.append(now);
    if (failed.size() < kMostTries)
        return false;
    failed.clear();
    m_lockedUntil.insert(numberKey, now.addSecs(kLockSecs));
    return true;
}

// Guesses from ever new numbers cost no memory once they are old.
void ReplyTries::forgetOld(const QDateTime& now)
{
    for (auto it = m_failedAt.begin(); it != m_failedAt.end();)
        it = it->isEmpty() || it->last().secsTo(now) >= kWindowSecs ? m_failedAt.erase(it) : std::next(it);
    for (auto it = m_lockedUntil.begin(); it != m_lockedUntil.end();)
        it = now >= *it ? m_lockedUntil.erase(it) : std::next(it);
}

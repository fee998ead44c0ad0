#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// Failed tries at a reply code, by number: kMostTries within kWindowSecs
// lock the number out for kLockSecs, so that a forger who guesses codes
// from someone's number gets three guesses, not ten thousand.
class ReplyTries {
public:
    static constexpr int kMostTries = 3;
    static constexpr qint64 kWindowSecs = 15 * 60;
    static constexpr qint64 kLockSecs = 15 * 60;

    bool isLockedOut(const QString& numberKey, const QDateTime& now) const;
    // Counts one; true when it locks the number out.
    bool fail(const QString& numberKey, const QDateTime& now);

private:
    void forgetOld(const QDateTime& now);

    QHash<QString, QList<QDateTime>> m_failedAt; // within the window
    QHash<QString, QDateTime> m_lockedUntil;
};

#include "modem/modem_recovery.h"

#include <QCoreApplication>

#include "modem/offered_values.h"

#include <algorithm>

// Faults 5, 10 and 15 reopen, fault 20 restarts. During the wait after a restart the fault count
// is kept, so the first fault past it steps at once. Waits run 60 s, 120 s, 240 s, up to 1800 s.
ModemRecovery::Step ModemRecovery::fault(qint64 nowMs)
{
    if (++m_faults < kFaultsBeforeStep)
        return Step::None;
    // A modem that a restart did not bring back is left alone a while: a
    // long outage is not a reopening every few seconds.
    if (m_reopens == 0 && m_cycles > 0 && nowMs < m_nextCycleAtMs)
        return Step::None;
    m_faults = 0;
    ++m_steps;
    if (m_reopens < kReopensBeforeRestart) {
        ++m_reopens;
        return Step::Reopen;
    }
    m_reopens = 0;
    if (m_cycles++ > 0)
        m_cycleWaitMs = std::min(2 * m_cycleWaitMs, kMostCycleWaitMs);
    m_nextCycleAtMs = nowMs + m_cycleWaitMs;
    return Step::Restart;
}

void ModemRecovery::worked()
{
    m_faults = 0;
    m_reopens = 0;
    m_steps = 0;
    m_cycles = 0;
    m_cycleWaitMs = kFirstCycleWaitMs;
    m_nextCycleAtMs = 0;
    m_lastRecordedMs = -1;
}

bool ModemRecovery::worthRecording(qint64 nowMs)
{
    // The second case is the restart that closes the first cycle.
    const bool firstCycle = m_cycles == 0 || (m_cycles == 1 && m_reopens == 0);
    if (!firstCycle && m_lastRecordedMs >= 0 && nowMs - m_lastRecordedMs < kRecordEveryMs)
        return false;
    m_lastRecordedMs = nowMs;
    return true;
}

QString ModemRecovery::text(Step step, bool shown) const
{
    const auto inLanguage = [shown](const char* thai) {
        return shown ? QCoreApplication::translate("Kestravo", thai) : QString::fromUtf8(thai);
    };
    const QString how = step == Step::Restart ? QStringLiteral("AT+CFUN=1,1")
                                              : inLanguage(QT_TRANSLATE_NOOP("Kestravo", "เปิดพอร์ตใหม่"));
    return inLanguage(QT_TRANSLATE_NOOP("Kestravo", "รีเซ็ตโมเด็ม ครั้งที่ %1 (%2)")).arg(m_steps).arg(how);
}

bool ModemRecovery::restartOffered(const QString& offered)
{
    const QVector<QSet<int>> groups = OfferedValues::groups(offered, QStringLiteral("+CFUN:"));
    return groups.size() >= 2 && groups.at(1).contains(1);
}

#include "modem/modem_recovery.h"

#include "modem/offered_values.h"

ModemRecovery::Step ModemRecovery::fault()
{
    if (++m_faults < kFaultsBeforeStep)
        return Step::None;
    m_faults = 0;
    ++m_steps;
    if (m_reopens < kReopensBeforeRestart) {
        ++m_reopens;
        return Step::Reopen;
    }
    m_reopens = 0;
    return Step::Restart;
}

void ModemRecovery::worked()
{
    m_faults = 0;
    m_reopens = 0;
    m_steps = 0;
}

QString ModemRecovery::text(Step step) const
{
    const QString how = step == Step::Restart ? QStringLiteral("AT+CFUN=1,1") : QStringLiteral("เปิดพอร์ตใหม่");
    return QStringLiteral("รีเซ็ตโมเด็ม ครั้งที่ %1 (%2)").arg(m_steps).arg(how);
}

bool ModemRecovery::restartOffered(const QString& offered)
{
    const QVector<QSet<int>> groups = OfferedValues::groups(offered, QStringLiteral("+CFUN:"));
    return groups.size() >= 2 && groups.at(1).contains(1);
}

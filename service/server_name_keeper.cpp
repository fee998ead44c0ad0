#include "service/server_name_keeper.h"

#include <QTimer>
#include <atomic>

namespace {
std::atomic<int> keepEveryMs{ServerNameKeeper::kKeepEveryMs};
}

void ServerNameKeeper::setKeepEveryMs(int ms) { keepEveryMs = ms; }

ServerNameKeeper::ServerNameKeeper() : m_thread(QStringLiteral("kestravo name"))
{
    m_thread.runAndWait([this] { m_lock = std::make_unique<ServerStationLock>(); });
}

ServerNameKeeper::~ServerNameKeeper()
{
    if (!m_stopped)
        stop(kStopMs);
}

ServerStationLock::Outcome ServerNameKeeper::take(const DatabaseAddress& address, const QString& stationName)
{
    m_outcome = m_thread.runAndWait([&] { return m_lock->take(address, stationName); });
    return m_outcome;
}

QString ServerNameKeeper::holder()
{
    return m_thread.runAndWait([this] { return m_lock->holder(); });
}

QString ServerNameKeeper::lastError()
{
    return m_thread.runAndWait([this] { return m_lock->lastError(); });
}

void ServerNameKeeper::keep(Changed changed)
{
    m_thread.runAndWait([this, changed] {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, m_thread.context(), [this, changed] {
            const ServerStationLock::Outcome outcome = m_lock->keep();
            if (outcome == m_outcome)
                return;
            m_outcome = outcome;
            changed(outcome, outcome == ServerStationLock::Outcome::HeldByAnother ? m_lock->holder()
                                                                                  : m_lock->lastError());
        });
        m_timer->start(keepEveryMs);
    });
}

bool ServerNameKeeper::stop(int limitMs)
{
    m_stopped = true;
    // What lives on the thread goes on it; a thread held by a server that
    // does not answer is left to the process's end.
    const bool cleared = m_thread
                             .runWithin(limitMs,
                                        [this] {
                                            m_timer.reset();
                                            m_lock.reset(); // its session ends, and the name with it
                                            return true;
                                        })
                             .has_value();
    return cleared && m_thread.stop(limitMs);
}

#include "service/service_notifier.h"

#include "alarm/alarm_watch.h"
#include "core/worker_thread.h"
#include "modem/sms_sender.h"

#include <QThread>
#include <QTimer>
#include <systemd/sd-daemon.h>

namespace {
void notify(const QString& state) { sd_notify(0, state.toUtf8().constData()); }
} // namespace

ServiceNotifier::ServiceNotifier(const AlarmWatch& watch, const SmsSender& sender, QObject* parent)
    : QObject(parent), m_watch(watch), m_sender(sender)
{
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ServiceNotifier::tick);
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0)
        m_watchdogMs = int(std::max<uint64_t>(1, usec / 2000));
}

void ServiceNotifier::start()
{
    if (postToOwnThread(this, [this] { start(); }))
        return;
    m_timer->start(m_watchdogMs > 0 ? std::min(kReadyPollMs, m_watchdogMs) : kReadyPollMs);
    tick();
}

void ServiceNotifier::stopping() { notify(QStringLiteral("STOPPING=1")); }

void ServiceNotifier::tick()
{
    Q_ASSERT(QThread::currentThread() == thread()); // the beat proves the alarm thread turns
    QStringList states;
    if (m_watchdogMs > 0)
        states.append(QStringLiteral("WATCHDOG=1"));
    const QString status = statusLine();
    if (status != m_lastStatus) {
        states.append(QStringLiteral("STATUS=") + status);
        m_lastStatus = status;
    }
    if (!m_ready && m_watch.isLineOpen() && m_sender.isLineOpen()) {
        m_ready = true;
        states.prepend(QStringLiteral("READY=1"));
        if (m_watchdogMs > 0)
            m_timer->setInterval(m_watchdogMs);
    }
    if (!states.isEmpty())
        notify(states.join(QLatin1Char('\n')));
    if (m_ready && m_watchdogMs == 0)
        m_timer->setInterval(1000); // only the status line is left to tell
}

QString ServiceNotifier::statusLine() const
{
    const QString alarm = m_watch.isLineOpen() ? QStringLiteral("alarm line open")
                                               : QStringLiteral("alarm line closed: ") + m_watch.lineError();
    const QString modem = m_sender.isLineOpen() ? QStringLiteral("modem ") + m_sender.modemStatus().text()
                                                : QStringLiteral("modem port closed");
    return alarm + QStringLiteral("; ") + modem;
}

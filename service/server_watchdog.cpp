#include "service/server_watchdog.h"

#include "database/database_address.h"

#include <cstdlib>
#include <unistd.h>

ServerWatchdog::ServerWatchdog(const QString& databaseLocation, int limitMs) : m_limit(limitMs)
{
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(databaseLocation);
    if (!address || !address->isServer())
        return;
    m_server = address->display();
    m_deadline = std::chrono::steady_clock::now() + m_limit;
    m_thread = std::thread([this] { watch(); });
}

ServerWatchdog::~ServerWatchdog()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ServerWatchdog::beat()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_deadline = std::chrono::steady_clock::now() + m_limit;
}

void ServerWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        if (m_wake.wait_until(lock, m_deadline) == std::cv_status::no_timeout ||
            std::chrono::steady_clock::now() < m_deadline)
            continue;
        const QString message =
            QStringLiteral("kestravo: เซิร์ฟเวอร์ฐานข้อมูล %1 ไม่ตอบภายใน %2 วินาที จึงเลิกรอ "
                           "ให้ตรวจว่าเซิร์ฟเวอร์และเครือข่ายไปยังเซิร์ฟเวอร์ทำงานอยู่\n")
                .arg(m_server)
                .arg(m_limit.count() / 1000);
        const QByteArray text = message.toUtf8();
        // Straight to the descriptor: the main thread may hold stdio's locks.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
        // The main thread is inside the driver, waiting: nothing can be
        // unwound, and nothing of this command needs to be.
        std::_Exit(1);
    }
}

WatchedOutput::WatchedOutput(QIODevice& target, ServerWatchdog& watchdog)
    : m_target(target), m_watchdog(watchdog)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 WatchedOutput::writeData(const char* data, qint64 size)
{
    m_watchdog.beat();
    return m_target.write(data, size);
}

#pragma once

#include <QIODevice>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends a shell command that a database server keeps waiting. Once
// connected, the driver waits for each answer without limit, and a server
// that stops answering (a hung host, a network that holds what it carries
// without closing) would hold the command for ever; the server's own
// statement_timeout cannot help when the statement never reaches it.
// Each beat() says the command moved on; when none comes for limitMs, the
// watchdog says so in Thai on stderr and ends the process with exit code 1.
// A file being written through QSaveFile is then left as it was.
// On a member file it does nothing: SQLite waits only as long as its busy
// timeout.
class ServerWatchdog {
public:
    static constexpr int kLimitMs = 12000;

    explicit ServerWatchdog(const QString& databaseLocation, int limitMs = kLimitMs);
    ~ServerWatchdog();
    ServerWatchdog(const ServerWatchdog&) = delete;
    ServerWatchdog& operator=(const ServerWatchdog&) = delete;

    void beat();

private:
    void watch();

    QString m_server; // empty: a file, nothing to watch
    std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_ending = false;
    std::thread m_thread;
};

// Writes through to another device and beats the watchdog with every write:
// a command whose output moves is not stuck.
class WatchedOutput : public QIODevice {
public:
    WatchedOutput(QIODevice& target, ServerWatchdog& watchdog);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    QIODevice& m_target;
    ServerWatchdog& m_watchdog;
};

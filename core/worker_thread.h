#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QMutex>
#include <QTimer>
#include <QWaitCondition>
#include <memory>
#include <optional>
#include <QObject>
#include <QThread>
#include <type_traits>
#include <utility>

// Runs fn on obj's thread. On that thread already, it runs now and false is
// returned; from any other thread it is posted there and true is returned.
// A service's public command starts with it, so that any thread may call it:
//     if (postToOwnThread(this, [=] { checkModem(); })) return;
template <typename F>
bool postToOwnThread(QObject* obj, F&& fn)
{
    if (QThread::currentThread() == obj->thread())
        return false;
    QMetaObject::invokeMethod(obj, std::forward<F>(fn), Qt::QueuedConnection);
    return true;
}

// Runs fn on context's thread and waits for its result at most limitMs; none
// when it did not come in time (fn still runs, later, and its result is
// dropped). On that thread already, fn runs at once. The GUI thread goes on
// showing and handling its events meanwhile, all but the operator's input;
// any other thread just waits.
template <typename F>
auto callWithin(QObject* context, int limitMs, F fn) -> std::optional<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    if (QThread::currentThread() == context->thread())
        return fn();
    struct Pending {
        QMutex mutex;
        QWaitCondition done;
        std::optional<R> result;
        QEventLoop* loop = nullptr; // the waiter's, while it waits
    };
    auto pending = std::make_shared<Pending>();
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    QEventLoop loop;
    if (guiThread)
        pending->loop = &loop;
    QMetaObject::invokeMethod(
        context,
        [pending, fn]() mutable {
            R value = fn();
            QMutexLocker lock(&pending->mutex);
            pending->result = std::move(value);
            pending->done.wakeAll();
            if (pending->loop)
                QMetaObject::invokeMethod(pending->loop, "quit", Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&pending->mutex);
    if (guiThread) {
        if (!pending->result) {
            lock.unlock();
            QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            lock.relock();
        }
        pending->loop = nullptr;
    } else if (!pending->result) {
        pending->done.wait(&pending->mutex, QDeadlineTimer(limitMs));
    }
    return pending->result;
}

// A thread with an event loop of its own, on which long-lived services are
// made, run and destroyed. It starts when constructed and ends, after its
// pending events, when destroyed.
class WorkerThread : public QThread {
public:
    explicit WorkerThread(const QString& name, QObject* parent = nullptr)
        : QThread(parent)
    {
        setObjectName(name);
        m_context.moveToThread(this);
        start();
    }

    ~WorkerThread() override { stop(); }

    // Ends the event loop and waits for it at most limitMs (forever with -1).
    // False when the thread is still held in a call that does not return.
    bool stop(int limitMs = -1)
    {
        quit();
        return limitMs < 0 ? wait() : wait(QDeadlineTimer(limitMs));
    }

    // Runs fn on this thread and returns its result once it has run.
    template <typename F>
    auto runAndWait(F fn) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if (QThread::currentThread() == this)
            return fn();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(&m_context, fn, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(&m_context, [&] { result = fn(); },
                                      Qt::BlockingQueuedConnection);
            return result;
        }
    }

    // Posts fn to this thread without waiting.
    template <typename F>
    void post(F fn)
    {
        QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
    }

    // Runs fn on this thread and waits at most limitMs: see callWithin().
    template <typename F>
    auto runWithin(int limitMs, F fn) -> std::optional<std::invoke_result_t<F>>
    {
        return callWithin(&m_context, limitMs, std::move(fn));
    }

    // An object that lives on this thread: a context for connections.
    QObject* context() { return &m_context; }

private:
    QObject m_context;
};

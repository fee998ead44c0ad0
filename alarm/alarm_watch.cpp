#include "alarm/alarm_watch.h"

#include "serial/serial_line.h"
#include "core/alarm_trace.h"
#include "core/worker_thread.h"

#include <QThread>
#include <QTimer>

AlarmWatch::AlarmWatch(const PortMap& ports, QObject* parent) : QObject(parent)
{
    m_line = new SerialLine(ports, this);
    m_line->setObjectName(QStringLiteral("MSComm1"));
    m_line->setReadBufferLimit(kReadBufferBytes);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("Timer_chk_get_data"));
    connect(m_pollTimer, &QTimer::timeout, this, &AlarmWatch::poll);
    m_clock.start();
}

void AlarmWatch::start()
{
    if (postToOwnThread(this, [this] { start(); }))
        return;
    openLine();
    m_pollTimer->start(kPollIntervalMs);
}

void AlarmWatch::openLine()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // On an open line only the settings take effect; a line that went away is
    // looked for again at every poll.
    m_line->setPortNumber(PortMap::kAlarmPort);
    m_line->setSettings(PortMap::kAlarmLineSettings);
    m_line->open();
    noteLineState();
}

void AlarmWatch::noteLineState()
{
    const bool open = m_line->isOpen();
    const QString error = open ? QString() : m_line->lastError();
    {
        QMutexLocker lock(&m_stateMutex);
        // The first call gets past this even for a closed line without an error, because
        // m_stateKnown is still false. Later polls that find the same state emit nothing.
        if (m_stateKnown && open == m_open && error == m_lineError)
            return;
        m_stateKnown = true;
        m_open = open;
        m_lineError = error;
        m_lineReason = open ? QString() : m_line->lastReason();
    }
    // Emitted after the lock is released: a directly connected slot may call isLineOpen() or
    // lineError(), which take the same non-recursive mutex.
    Q_EMIT lineStateChanged();
}

void AlarmWatch::poll()
{
    if (postToOwnThread(this, [this] { poll(); }))
        return;
    openLine();
    const QString read = m_line->readAll();
    // Noted again after openLine() did so, so that a line lost during the read shows in this poll
    // and not a second later.
    noteLineState();
    if (m_keepingReply)
        m_reply += read;
    const AlarmReportReader::Result result = m_reader.take(read, m_clock.elapsed());
    Q_EMIT polled(read, result.examined);
    for (const QString& room : result.rooms) {
        AlarmTrace::lineRead(room);
        Q_EMIT reportRead(room);
    }
}

void AlarmWatch::writeRoomFrame(const QByteArray& frame)
{
    if (postToOwnThread(this, [this, frame] { writeRoomFrame(frame); }))
        return;
    poll(); // what came before the frame is no answer to it
    m_keepingReply = true;
    // Cleared after the poll, which may have added to a reply still being kept for an earlier
    // frame.
    m_reply.clear();
    m_line->writeBytes(frame);
    noteLineState();
}

void AlarmWatch::answerRoomFrame(quint8 acknowledge)
{
    if (postToOwnThread(this, [this, acknowledge] { answerRoomFrame(acknowledge); }))
        return;
    // Runs while m_keepingReply is still true, so that what arrived since the last tick belongs to
    // the reply.
    poll();
    // The alarms in it were reported as they came; the rest is the device's answer.
    const QString reply = AlarmReportReader::withoutReports(std::exchange(m_reply, {}));
    m_keepingReply = false;
    m_line->writeByte(acknowledge);
    noteLineState();
    Q_EMIT programmingAnswered(reply, m_line->isOpen() ? QString() : m_line->lastError());
}

void AlarmWatch::cancelRoomFrame()
{
    if (postToOwnThread(this, [this] { cancelRoomFrame(); }))
        return;
    m_keepingReply = false;
    m_reply.clear();
}

bool AlarmWatch::isLineOpen() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_open;
}

QString AlarmWatch::lineReason() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_lineReason;
}

QString AlarmWatch::lineError() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_lineError;
}

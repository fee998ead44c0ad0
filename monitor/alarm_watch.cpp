/*
 * A one-second timer drives poll(), which looks to the line, reads it, passes the text through
 * m_reader and emits one reportRead() per room. lendLine() stops that cycle and hands out the same
 * SerialLine; giveLineBack() starts it again through start(). In between, the borrower's text
 * comes in through takeBorrowedRead(), which leaves m_reader and its state alone.
 */
#include "monitor/alarm_watch.h"

#include "platform/serial_line.h"

#include <QTimer>

namespace {
const QString kAlarmLineSettings = QStringLiteral("9600,n,8,1");
constexpr int kAlarmPort = 1;
} // namespace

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
    openLine();
    m_pollTimer->start(kPollIntervalMs);
}

void AlarmWatch::openLine()
{
    // On an open line only the settings take effect; a line that went away is
    // looked for again at every poll.
    m_line->setPortNumber(kAlarmPort);
    m_line->setSettings(kAlarmLineSettings);
    m_line->open();
    // While the line stays closed the signal repeats at every poll, not only on the change.
    if (m_line->isOpen() != m_wasOpen || !m_line->isOpen()) {
        m_wasOpen = m_line->isOpen();
        Q_EMIT lineStateChanged();
    }
}

void AlarmWatch::poll()
{
    // A public slot can be called while the timer is stopped; reading then would take text meant
    // for the borrower.
    if (m_lent)
        return;
    openLine();
    const QString read = m_line->readAll();
    const AlarmReportReader::Result result = m_reader.take(read, m_clock.elapsed());
    Q_EMIT polled(read, result.examined);
    for (const QString& room : result.rooms)
        Q_EMIT reportRead(room);
}

SerialLine* AlarmWatch::lendLine()
{
    m_lent = true;
    m_pollTimer->stop();
    return m_line;
}

void AlarmWatch::takeBorrowedRead(const QString& text)
{
    for (const QString& room : AlarmReportReader::reportsIn(text))
        Q_EMIT reportRead(room);
}

void AlarmWatch::giveLineBack()
{
    if (!m_lent)
        return;
    m_lent = false;
    start();
}

bool AlarmWatch::isLineOpen() const { return m_line->isOpen(); }

QString AlarmWatch::lineError() const { return m_line->lastError(); }

/*
 * Collects what arrives on the pseudo-terminal, looks for room-number frames in it and answers
 * each as frameAnswer says. The bytes stay in m_received for inspection, while m_scanned marks how
 * far the search has come.
 */
#include "fake_alarm_device.h"

#include <QSocketNotifier>

FakeAlarmDevice::FakeAlarmDevice(QObject* parent) : QObject(parent)
{
    if (!m_pty.isValid())
        return;
    m_notifier = new QSocketNotifier(m_pty.masterFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FakeAlarmDevice::readLine);
}

QByteArray FakeAlarmDevice::reportFor(int room)
{
    // Room 3108 is C24 in hexadecimal, so the report is the ASCII text "0C2400FD".
    return QByteArray::number(room, 16).toUpper().rightJustified(4, '0') + "00FD";
}

void FakeAlarmDevice::readLine()
{
    m_received += m_pty.readAvailable();
    answerFrames();
    Q_EMIT bytesReceived();
}

void FakeAlarmDevice::answerFrames()
{
    constexpr int kFrameLength = 6;
    // Fewer than six unscanned bytes wait for the next read, so a frame split over two reads is
    // still found.
    while (m_received.size() - m_scanned >= kFrameLength) {
        const QByteArray frame = m_received.mid(m_scanned, kFrameLength);
        if (quint8(frame[0]) != 0xFE || quint8(frame[1]) != 0xA1 || quint8(frame[5]) != 0xFD) {
            // Moves on by one byte only, so a frame that follows stray bytes is not missed.
            ++m_scanned;
            continue;
        }
        m_scanned += kFrameLength;
        const int room = quint8(frame[2]) * 256 + quint8(frame[3]);
        switch (frameAnswer) {
        case FrameAnswer::Correct:
            send(QByteArray::number(room, 16).toUpper().rightJustified(4, '0'));
            break;
        case FrameAnswer::Wrong:
            send(QByteArray::number(room + 1, 16).toUpper().rightJustified(4, '0'));
            break;
        case FrameAnswer::None: break;
        }
    }
}

#pragma once

#include "pty_pair.h"

#include <QObject>

class QSocketNotifier;

// Alarm devices at the far end of the alarm line: they send reports and
// answer the frame that writes a room number (FE A1 high low 00 FD) with the
// room's hexadecimal digits, or wrongly, or not at all.
class FakeAlarmDevice : public QObject {
    Q_OBJECT
public:
    enum class FrameAnswer { Correct, Wrong, None };

    explicit FakeAlarmDevice(QObject* parent = nullptr);

    QString devicePath() const { return m_pty.slavePath(); }
    bool isValid() const { return m_pty.isValid(); }

    // The report of an alarm in the room: four hex digits, 00, FD.
    static QByteArray reportFor(int room);
    void sendReport(int room) { send(reportFor(room)); }
    void send(const QByteArray& bytes) { m_pty.write(bytes); }

    FrameAnswer frameAnswer = FrameAnswer::Correct;
    const QByteArray& received() const { return m_received; }
    void clearReceived()
    {
        m_received.clear();
        m_scanned = 0;
    }

Q_SIGNALS:
    void bytesReceived();

private:
    void readLine();
    void answerFrames();

    PtyPair m_pty;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
    int m_scanned = 0;
};

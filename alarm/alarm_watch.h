#pragma once

#include "core/alarm_report_reader.h"
#include "serial/port_map.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>

class QTimer;
class SerialLine;

// Watches serial port 1 for the whole life of the program, on the alarm
// thread, whichever window is shown: once a second it reads what the alarm
// devices sent and reports every alarm report in it. Room-number programming
// is a request to it: it writes the frame on the line it owns and keeps what
// the line reads until the answer is asked for, while every alarm report in
// those reads is reported as it comes.
// Its commands may be called from any thread; they run on the watch's own.
class AlarmWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kReadBufferBytes = 64 * 1024; // a minute of a 9600 baud line

    explicit AlarmWatch(const PortMap& ports, QObject* parent = nullptr);

    void start();

    // Writes a room-number frame to the devices and begins collecting
    // what comes back; writing again starts the collecting afresh.
    void writeRoomFrame(const QByteArray& frame);
    // Reads the line once more and answers with programmingAnswered(): what
    // was read since the frame, then writes the acknowledge byte.
    void answerRoomFrame(quint8 acknowledge);
    // The room-number window closed without asking: nothing more is read for it.
    void cancelRoomFrame();

    // Thread-safe: the line's state as the latest poll found it.
    bool isLineOpen() const;
    QString lineError() const;
    // Why, in the operator's words (Thai); lineError() has the system's.
    QString lineReason() const;

public Q_SLOTS:
    // One poll: reads everything received and reports the alarms in it.
    void poll();

Q_SIGNALS:
    // What one poll read, and that read behind the carried fragment.
    void polled(const QString& read, const QString& examined);
    void reportRead(const QString& room);
    void lineStateChanged();
    // The answer to a room-number frame: what the line read since it was
    // written; lineError is empty when the line was open.
    void programmingAnswered(const QString& reply, const QString& lineError);

private:
    void openLine();
    void noteLineState();

    SerialLine* m_line = nullptr;
    QTimer* m_pollTimer = nullptr;
    AlarmReportReader m_reader;
    QElapsedTimer m_clock;
    bool m_keepingReply = false;
    QString m_reply;

    mutable QMutex m_stateMutex;
    bool m_open = false;       // guarded by m_stateMutex
    QString m_lineError;       // guarded by m_stateMutex
    QString m_lineReason;      // guarded by m_stateMutex
    bool m_stateKnown = false; // guarded by m_stateMutex
};

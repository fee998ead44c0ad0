#pragma once

#include "monitor/alarm_report_reader.h"
#include "platform/port_map.h"

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class SerialLine;

// Watches serial port 1 for the whole life of the program, whichever window
// is shown: once a second it reads what the alarm devices sent and reports
// every alarm report in it. The room-number window borrows the line to
// program a device; meanwhile nothing is polled, and what the devices sent
// stays in the line until the line comes back.
class AlarmWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 1000;
    static constexpr int kReadBufferBytes = 64 * 1024; // a minute of a 9600 baud line

    explicit AlarmWatch(const PortMap& ports, QObject* parent = nullptr);

    void start();

    // The line for the room-number window; polling stops until it is given back.
    SerialLine* lendLine();
    // Reports found in what the borrower read are alarms all the same.
    void takeBorrowedRead(const QString& text);
    void giveLineBack();
    bool isLent() const { return m_lent; }

    bool isLineOpen() const;
    QString lineError() const;

public Q_SLOTS:
    // One poll: reads everything received and reports the alarms in it.
    void poll();

Q_SIGNALS:
    // What one poll read, and that read behind the carried fragment.
    void polled(const QString& read, const QString& examined);
    void reportRead(const QString& room);
    void lineStateChanged();

private:
    void openLine();

    SerialLine* m_line = nullptr;
    QTimer* m_pollTimer = nullptr;
    AlarmReportReader m_reader;
    QElapsedTimer m_clock;
    bool m_lent = false;
    bool m_wasOpen = false;
};

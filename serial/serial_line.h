#pragma once

#include "serial/line_settings.h"
#include "serial/port_map.h"

#include <QObject>
#include <QSerialPort>

// One serial line of a window. Port number, settings, open, close, write and
// read-everything; reads never block, data is collected in the background by
// the event loop. As the callers expect, an operation that cannot be done
// (opening an open line, closing a closed one, a missing device) has no effect
// and is only remembered in lastError(), the latest problem since the line
// last opened.
class SerialLine : public QObject {
    Q_OBJECT
public:
    explicit SerialLine(PortMap ports, QObject* parent = nullptr);
    ~SerialLine() override;

    void setPortNumber(int number);
    void setSettings(const QString& settingsText);
    void open();
    void close();
    bool isOpen() const;

    // Each character goes out as one byte of code page 874.
    void write(const QString& text);
    void writeByte(quint8 byte);
    void writeBytes(const QByteArray& bytes);

    // Everything received since the last read, one character per byte.
    QString readAll();
    QByteArray readAllBytes();

    // At most this many received bytes wait here for a read; the rest waits in
    // the operating system, so that a flood on the line costs no memory.
    void setReadBufferLimit(qint64 bytes) { m_port.setReadBufferSize(bytes); }

    QString lastError() const { return m_lastError; }
    // The same problem in the operator's words, in Thai; lastError() keeps
    // the system's.
    QString lastReason() const { return m_lastReason; }
    static QString reasonFor(QSerialPort::SerialPortError error, const QString& device);
    QString deviceName() const { return m_ports.deviceFor(m_portNumber); }

Q_SIGNALS:
    void bytesArrived();

private:
    void applySettings();
    void remember(const QString& what, const QString& reason = {});
    void rememberClosed();

    PortMap m_ports;
    QSerialPort m_port;
    int m_portNumber = 1;
    LineSettings m_settings;
    QString m_lastError;
    QString m_lastReason;
};

/*
 * Wraps a serial port so that failures are recorded instead of thrown or returned. Callers set the
 * port number and settings, open, then write and read; arriving bytes are announced by
 * bytesArrived and wait in the port's buffer until read. Each problem ends in remember(), which
 * keeps one text with the system's wording and one for the operator, until the next successful
 * open clears both.
 */
#include "serial/serial_line.h"
#include "core/shown_text.h"

#include "core/code_page.h"
#include "serial/port_permission.h"

SerialLine::SerialLine(PortMap ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)), m_port(this) // moves with the line to its thread
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLine::bytesArrived);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Pseudo-terminals refuse the modem-control calls; that is no fault of the line.
        if (e == QSerialPort::NoError || e == QSerialPort::UnsupportedOperationError)
            return;
        remember(QStringLiteral("%1: %2").arg(deviceName(), m_port.errorString()), reasonFor(e, deviceName()));
        // A device that went away (an unplugged adapter, a hung-up line) is
        // closed, so that the next open finds it again once it is back. Left
        // open, its end-of-file would wake the event loop without pause.
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port.isOpen())
            m_port.close();
    });
}

SerialLine::~SerialLine() { close(); }

void SerialLine::setPortNumber(int number)
{
    // The number picks the device name, which open() hands to the port, so a change now would make
    // deviceName() disagree with the device in use.
    if (m_port.isOpen()) {
        remember(QStringLiteral("port number cannot change while the line is open"));
        return;
    }
    m_portNumber = number;
}

void SerialLine::setSettings(const QString& settingsText)
{
    // A text that does not parse leaves the earlier settings in force.
    const auto parsed = LineSettings::parse(settingsText);
    if (!parsed) {
        remember(QStringLiteral("invalid line settings \"%1\"").arg(settingsText));
        return;
    }
    m_settings = *parsed;
    // On an open line the new settings take effect at once; otherwise open() applies them.
    if (m_port.isOpen())
        applySettings();
}

void SerialLine::open()
{
    if (m_port.isOpen())
        return;
    // Looked up at each open, so a port number set since the last close is used.
    m_port.setPortName(deviceName());
    // A failed open also emits errorOccurred, so the handler in the constructor has already stored
    // a text; the one below replaces it, with the advice on rights where that is the cause.
    if (!m_port.open(QIODevice::ReadWrite)) {
        // Not a bare "Permission denied": the operator is told the fix.
        remember(m_port.error() == QSerialPort::PermissionError
                     ? portPermissionAdvice(deviceName())
                     : QStringLiteral("%1: %2").arg(deviceName(), m_port.errorString()),
                 reasonFor(m_port.error(), deviceName()));
        return;
    }
    // Cleared before the settings are applied, so that an error raised while applying them stays
    // recorded.
    m_lastError.clear();
    m_lastReason.clear();
    applySettings();
}

void SerialLine::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLine::isOpen() const { return m_port.isOpen(); }

void SerialLine::write(const QString& text) { writeBytes(CodePage874::encode(text)); }

// Goes out as it is, without the code page conversion that write() does.
void SerialLine::writeByte(quint8 byte) { writeBytes(QByteArray(1, char(byte))); }

void SerialLine::writeBytes(const QByteArray& bytes)
{
    if (!m_port.isOpen()) {
        rememberClosed();
        return;
    }
    m_port.write(bytes);
    // write() only puts the bytes in the port's buffer; flush() passes on what it can now instead
    // of waiting for the event loop, and does not block.
    m_port.flush();
}

QString SerialLine::readAll() { return CodePage874::decode(readAllBytes()); }

// Returns only what has arrived so far, possibly nothing. An empty result can also mean a closed
// line, which isOpen() tells apart.
QByteArray SerialLine::readAllBytes()
{
    if (!m_port.isOpen()) {
        rememberClosed();
        return {};
    }
    return m_port.readAll();
}

void SerialLine::applySettings()
{
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
}

void SerialLine::remember(const QString& what, const QString& reason)
{
    m_lastError = what;
    // Without a separate reason the same text serves both, so lastReason() is not left empty after
    // a problem.
    m_lastReason = reason.isEmpty() ? what : reason;
}

QString SerialLine::reasonFor(QSerialPort::SerialPortError error, const QString& device)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QCoreApplication::translate("Kestravo",
                                           "ไม่พบพอร์ต %1 ในเครื่องนี้ ตรวจสอบสายและอะแดปเตอร์")
            .arg(device);
    case QSerialPort::PermissionError:
        return QCoreApplication::translate("Kestravo", "ผู้ใช้นี้ไม่มีสิทธิ์ใช้พอร์ต %1").arg(device);
    case QSerialPort::OpenError:
        return QCoreApplication::translate("Kestravo", "พอร์ต %1 ถูกโปรแกรมอื่นใช้อยู่").arg(device);
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        return QCoreApplication::translate("Kestravo", "พอร์ต %1 หายไประหว่างใช้งาน").arg(device);
    default:
        return QCoreApplication::translate("Kestravo", "เปิดพอร์ต %1 ไม่ได้").arg(device);
    }
}

// Called for reads and writes on a closed line. After an adapter was unplugged, for instance, the
// stored text goes on saying that, however many writes follow.
void SerialLine::rememberClosed()
{
    // Keep why the line could not be opened: that is what the operator needs.
    if (m_lastError.isEmpty())
        remember(QStringLiteral("%1: the line is not open").arg(deviceName()));
}

#pragma once

#include <QSerialPort>
#include <QString>
#include <optional>

// A settings text such as "9600,n,8,1" or "19200, n , 8 , 1": baud rate,
// parity, data bits, stop bits. Blanks around the fields are ignored.
struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static std::optional<LineSettings> parse(const QString& text);
};

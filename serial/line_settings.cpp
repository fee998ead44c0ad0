/*
 * Turns a comma-separated settings text into typed serial port values. The parse is all or
 * nothing: a wrong field count or one unusable field gives nullopt, so a caller never gets
 * half-read settings.
 */
#include "serial/line_settings.h"

#include <QStringList>

namespace {

std::optional<QSerialPort::Parity> parityOf(const QString& letter)
{
    // Either case is accepted, so "N" and "n" both mean no parity.
    const QString l = letter.toLower();
    if (l == "n")
        return QSerialPort::NoParity;
    if (l == "e")
        return QSerialPort::EvenParity;
    if (l == "o")
        return QSerialPort::OddParity;
    if (l == "m")
        return QSerialPort::MarkParity;
    if (l == "s")
        return QSerialPort::SpaceParity;
    return std::nullopt;
}

std::optional<QSerialPort::StopBits> stopBitsOf(const QString& text)
{
    if (text == "1")
        return QSerialPort::OneStop;
    if (text == "1.5")
        return QSerialPort::OneAndHalfStop;
    if (text == "2")
        return QSerialPort::TwoStop;
    return std::nullopt;
}

} // namespace

std::optional<LineSettings> LineSettings::parse(const QString& text)
{
    const QStringList fields = text.split(',');
    // Exactly four fields: "9600,n,8" has three and is refused, and so is a text with a trailing
    // comma after the stop bits.
    if (fields.size() != 4)
        return std::nullopt;

    bool baudOk = false;
    bool bitsOk = false;
    const int baud = fields[0].trimmed().toInt(&baudOk);
    const int bits = fields[2].trimmed().toInt(&bitsOk);
    const auto parity = parityOf(fields[1].trimmed());
    const auto stop = stopBitsOf(fields[3].trimmed());
    if (!baudOk || baud <= 0 || !bitsOk || bits < 5 || bits > 8 || !parity || !stop)
        return std::nullopt;

    LineSettings settings;
    settings.baudRate = baud;
    settings.parity = *parity;
    // The cast is valid because the enum's values are the bit counts themselves, and the check
    // above let only 5 to 8 through.
    settings.dataBits = static_cast<QSerialPort::DataBits>(bits);
    settings.stopBits = *stop;
    return settings;
}

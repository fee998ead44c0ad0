#pragma once

#include <QString>

// Which operating-system device stands behind serial port 1 (alarm and
// programming line) and serial port 2 (GSM modem).
struct PortMap {
    static constexpr int kAlarmPort = 1;
    static constexpr int kModemPort = 2;
    // How each line is set, as the alarm devices and the modem expect it.
    static inline const QString kAlarmLineSettings = QStringLiteral("9600,n,8,1");
    static inline const QString kModemLineSettings = QStringLiteral("19200, n , 8 , 1");

    QString alarmDevice;
    QString modemDevice;

    QString deviceFor(int portNumber) const
    {
        return portNumber == kModemPort ? modemDevice : alarmDevice;
    }
};

#pragma once

#include <QString>

// Which operating-system device stands behind serial port 1 (alarm and
// programming line) and serial port 2 (GSM modem).
struct PortMap {
    QString alarmDevice;
    QString modemDevice;

    QString deviceFor(int portNumber) const
    {
        return portNumber == 2 ? modemDevice : alarmDevice;
    }
};

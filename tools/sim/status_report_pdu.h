#pragma once

#include <QDateTime>
#include <QString>

// SMS-STATUS-REPORT PDUs as a network's service centre would have a modem
// pass them on, built by the simulator's modem; and read back by libgammu,
// so that tests check the simulator's reports with a decoder written elsewhere.
namespace StatusReportPdu {

constexpr int kDelivered = 0x00;
constexpr int kFailed = 0x41; // permanent: incompatible destination

// recipient: digits as the message was addressed (type 81), or "+" and
// digits (type 91).
QString build(int reference, const QString& recipient, int status, const QDateTime& centreTime,
              const QDateTime& dischargeTime);

struct Decoded {
    bool ok = false;
    QString error;
    int reference = -1;
    QString recipient;
    int status = -1;
};
Decoded decode(const QString& hex);

} // namespace StatusReportPdu

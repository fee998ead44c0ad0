#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// SMS-DELIVER PDUs as a network would have a modem store them for a message
// that a phone sent: 7-bit when the GSM alphabet holds the text, UCS2 (Thai)
// otherwise, in several parts with a concatenation header when it is long.
namespace DeliverPduBuilder {

struct Options {
    QDateTime centreTime = QDateTime::currentDateTime();
    int reference = 1;
    bool sixteenBitReference = false;
    bool namedOriginator = false; // originator is a name (a network's notice)
};

// One PDU per part, in order, service-centre address first.
QStringList build(const QString& originator, const QString& text, const Options& options = {});

} // namespace DeliverPduBuilder

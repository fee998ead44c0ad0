#pragma once

#include "alarm/sender_picture.h"

#include <QObject>

// Where the SMS window sees the sender: the station's own in this process,
// or a station's elsewhere through its socket. The window is the same for both.
class SenderView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The sender as it is now (its waits counted down to now).
    virtual SenderPicture picture() const = 0;
    // Empty, or that the station cannot be reached, in the operator's words:
    // the picture is then the last one it gave.
    virtual QString stationAway() const { return {}; }

Q_SIGNALS:
    // The run, the queue, the modem or the messages read changed.
    void changed();
};

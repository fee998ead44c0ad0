#pragma once

#include "sms/sender_view.h"

#include <QElapsedTimer>
#include <QJsonObject>

class QTimer;
class StationLink;

// The SMS window's view of a station's sender elsewhere: it asks the
// station ("sender", docs/protocol.md) every kAskEveryMs while it lives,
// and counts the waits down between answers. While the station is away it
// keeps the last answer.
class StationSenderView : public SenderView {
    Q_OBJECT
public:
    explicit StationSenderView(StationLink& link, QObject* parent = nullptr);
    SenderPicture picture() const override;
    QString stationAway() const override;

    static constexpr int kAskEveryMs = 500;

private:
    void ask();

    StationLink& m_link;
    QTimer* m_asking = nullptr;
    QString m_askId; // the question not yet answered
    QJsonObject m_last;
    SenderPicture m_picture;
    QElapsedTimer m_since; // the last answer
};

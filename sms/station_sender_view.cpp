#include "sms/station_sender_view.h"

#include "link/station_link.h"
#include "ui/desk_texts.h"

#include <QTimer>

StationSenderView::StationSenderView(StationLink& link, QObject* parent) : SenderView(parent), m_link(link)
{
    connect(&m_link, &StationLink::answered, this, [this](const QString& id, const QJsonObject& result) {
        if (id.isEmpty() || id != m_askId)
            return;
        m_askId.clear();
        const QJsonObject picture = result.value("sender").toObject();
        m_since.start();
        m_picture = SenderPicture::fromJson(picture);
        if (picture == m_last) // a wait's count goes on by itself
            return;
        m_last = picture;
        Q_EMIT changed();
    });
    // Asked again at once after the station is back.
    connect(&m_link, &StationLink::connectionChanged, this, [this](bool connected) {
        m_askId.clear();
        if (connected)
            ask();
        Q_EMIT changed();
    });
    m_asking = new QTimer(this);
    connect(m_asking, &QTimer::timeout, this, &StationSenderView::ask);
    m_asking->start(kAskEveryMs);
    ask();
}

void StationSenderView::ask()
{
    // One question at a time: a station slow to answer is not asked more.
    if (m_askId.isEmpty())
        m_askId = m_link.send(QStringLiteral("sender"));
}

QString StationSenderView::stationAway() const
{
    return m_link.isConnected() ? QString() : DeskTexts::kStationLost.arg(m_link.stationName());
}

SenderPicture StationSenderView::picture() const
{
    SenderPicture now = m_picture;
    if (m_since.isValid())
        now.msLeft = std::max<qint64>(0, now.msLeft - m_since.elapsed());
    return now;
}

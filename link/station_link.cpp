#include "link/station_link.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QEventLoop>
#include <QTimer>

StationLink::StationLink(const QString& socketPath, QObject* parent) : QObject(parent), m_path(socketPath)
{
    m_socket = new QLocalSocket(this);
    m_reconnect = new QTimer(this);
    m_reconnect->setSingleShot(true);
    m_reconnect->setInterval(kReconnectMs);
    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    m_silence->setInterval(kSilenceMs);
    connect(m_reconnect, &QTimer::timeout, this, &StationLink::connectNow);
    connect(m_silence, &QTimer::timeout, this, &StationLink::lost);
    connect(m_socket, &QLocalSocket::readyRead, this, &StationLink::readLines);
    connect(m_socket, &QLocalSocket::connected, this, [this] {
        QJsonObject hello{{"type", "hello"}};
        if (m_lastSeq >= 0)
            hello.insert("from", m_lastSeq);
        m_socket->write(QJsonDocument(hello).toJson(QJsonDocument::Compact) + '\n');
        m_silence->start();
    });
    // Refused, not there, or closed: the socket ends unconnected each time.
    connect(m_socket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState state) {
        if (state == QLocalSocket::UnconnectedState)
            lost();
    });
}

void StationLink::open()
{
    m_open = true;
    connectNow();
}

void StationLink::connectNow()
{
    if (!m_open || m_socket->state() != QLocalSocket::UnconnectedState)
        return;
    m_input.clear();
    m_socket->connectToServer(m_path);
}

void StationLink::lost()
{
    // Closed, refused, or silent: the same for the desk.
    if (m_socket->state() != QLocalSocket::UnconnectedState)
        m_socket->abort();
    m_silence->stop();
    setConnected(false);
    if (m_open && !m_reconnect->isActive())
        m_reconnect->start();
}

void StationLink::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectionChanged(connected);
}

void StationLink::readLines()
{
    m_input += m_socket->readAll();
    m_heard.start();
    m_silence->start();
    for (int end; (end = m_input.indexOf('\n')) >= 0;) {
        const QJsonObject message = QJsonDocument::fromJson(m_input.left(end)).object();
        m_input.remove(0, end + 1);
        handle(message);
    }
}

void StationLink::handle(const QJsonObject& message)
{
    const QString type = message.value("type").toString();
    if (type == QLatin1String("welcome")) {
        m_station = message.value("station").toString();
    } else if (type == QLatin1String("snapshot")) {
        m_alarms.clear();
        m_order.clear();
        for (const QJsonValue& alarm : message.value("alarms").toArray()) {
            const QString key = alarm.toObject().value("key").toString();
            m_alarms.insert(key, alarm.toObject());
            m_order.append(key);
        }
        // From here on, even when the station's numbering began anew (a
        // journal made again after a damaged one was set aside).
        m_lastSeq = message.value("seq").toVariant().toLongLong();
        m_modem = message.value("modem").toObject();
        m_alarmLine = message.value("alarmLine").toObject();
        Q_EMIT alarmsChanged();
        Q_EMIT modemChanged();
        Q_EMIT alarmLineChanged();
    } else if (type == QLatin1String("caught-up")) {
        setConnected(true);
    } else if (type == QLatin1String("event")) {
        const qint64 seq = message.value("seq").toVariant().toLongLong();
        if (seq != 0 && seq <= m_lastSeq)
            return; // had already
        if (seq != 0)
            m_lastSeq = seq;
        apply(message);
        Q_EMIT eventArrived(message);
    } else if (type == QLatin1String("result")) {
        Q_EMIT resultArrived(message.value("id").toString(), message.value("ok").toBool(),
                             message.value("error").toString());
        Q_EMIT answered(message.value("id").toString(), message);
    }
}

void StationLink::apply(const QJsonObject& event)
{
    const QString kind = event.value("kind").toString();
    const QJsonObject body = event.value("body").toObject();
    if (kind == QLatin1String("modem")) {
        m_modem = body;
        Q_EMIT modemChanged();
    } else if (kind == QLatin1String("alarm-line")) {
        m_alarmLine = body;
        Q_EMIT alarmLineChanged();
    } else if (kind == QLatin1String("acknowledged")) {
        applyAcknowledgement(body);
    } else if (kind == QLatin1String("resumed")) {
        bool known = false;
        for (const QJsonValue& key : body.value("keys").toArray()) {
            if (m_alarms.contains(key.toString())) {
                m_alarms[key.toString()].insert("resumed", true);
                known = true;
            }
        }
        if (known)
            Q_EMIT alarmsChanged();
    } else if (applyToAlarm(kind, body)) {
        Q_EMIT alarmsChanged();
    }
}

bool StationLink::applyToAlarm(const QString& kind, const QJsonObject& body)
{
    const QString key = body.value("key").toString();
    if (kind == QLatin1String("alarm")) {
        if (!m_alarms.contains(key))
            m_order.append(key);
        m_alarms.insert(key, body);
        return true;
    }
    if (!m_alarms.contains(key))
        return false;
    QJsonObject& alarm = m_alarms[key];
    if (kind == QLatin1String("repeat")) {
        alarm.insert("repeats", body.value("repeats"));
    } else if (kind == QLatin1String("escalation")) {
        alarm.insert("escalatedAt", body.value("at"));
        alarm.insert("dutyProgress", "queued");
    } else if (kind == QLatin1String("attempt") && body.value("kind").toString() == QLatin1String("escalation") &&
               body.value("state").toString() == QLatin1String("sent") &&
               alarm.value("dutyProgress").toString() == QLatin1String("queued")) {
        alarm.insert("dutyProgress", "sent");
    } else if (kind == QLatin1String("delivery") && body.value("delivery").toString() == QLatin1String("delivered") &&
               alarm.contains("escalatedAt") && body.value("position").toInt() > 3) {
        alarm.insert("dutyProgress", "delivered");
    } else {
        return false;
    }
    return true;
}

void StationLink::applyAcknowledgement(const QJsonObject& body)
{
    QStringList rooms;
    for (const QJsonValue& acknowledged : body.value("keys").toArray()) {
        const QString key = acknowledged.toString();
        if (m_alarms.contains(key))
            rooms.append(m_alarms.take(key).value("room").toString());
        m_order.removeAll(key);
    }
    Q_EMIT alarmsChanged();
    const bool byReply = body.contains("byReplyFrom");
    const QString by = byReply ? body.value("byReplyFrom").toString() : body.value("by").toString();
    if (!rooms.isEmpty())
        Q_EMIT acknowledged(rooms, by, byReply, QDateTime::fromString(body.value("at").toString(), Qt::ISODateWithMs));
}

QList<QJsonObject> StationLink::alarms() const
{
    QList<QJsonObject> list;
    for (const QString& key : m_order)
        list.append(m_alarms.value(key));
    return list;
}

QString StationLink::send(const QString& type, const QJsonObject& arguments)
{
    if (!m_connected)
        return {};
    const QString id = QString::number(++m_nextId);
    QJsonObject command = arguments;
    command.insert("type", type);
    command.insert("id", id);
    m_socket->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    return id;
}

QString StationLink::acknowledge(const QStringList& alarmKeys)
{
    return send(QStringLiteral("acknowledge"), {{"keys", QJsonArray::fromStringList(alarmKeys)}});
}

std::optional<QJsonObject> StationLink::askAndWait(const QString& type, const QJsonObject& arguments, int limitMs)
{
    const QString id = send(type, arguments);
    if (id.isEmpty())
        return std::nullopt;
    std::optional<QJsonObject> answer;
    QEventLoop loop;
    const QMetaObject::Connection answers = connect(this, &StationLink::answered, &loop,
                                                    [&](const QString& answeredId, const QJsonObject& result) {
                                                        if (answeredId == id) {
                                                            answer = result;
                                                            loop.quit();
                                                        }
                                                    });
    const QMetaObject::Connection losses = connect(this, &StationLink::connectionChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(answers);
    disconnect(losses);
    return answer;
}

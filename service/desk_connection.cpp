#include "service/desk_connection.h"

#include "alarm/sender_picture.h"
#include "core/recipient_check.h"
#include "service/desk_room_programming.h"
#include "service/desk_store_commands.h"
#include "service/event_bodies.h"
#include "service/station.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The socket's own word for who connected: it cannot be claimed.
DeskConnection::Peer peerOf(QLocalSocket* socket)
{
    DeskConnection::Peer peer;
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return peer;
    peer.pid = credentials.pid;
    peer.uid = credentials.uid;
    const passwd* entry = ::getpwuid(credentials.uid);
    peer.user = entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(credentials.uid);
    bool inGroup = false;
    if (entry) {
        int count = 64;
        std::vector<gid_t> groups(count);
        if (::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
            groups.resize(count);
            ::getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
        }
        groups.resize(std::max(0, count));
        inGroup = std::find(groups.begin(), groups.end(), ::getegid()) != groups.end();
    }
    peer.allowed = credentials.uid == ::geteuid() || credentials.uid == 0 || inGroup;
    return peer;
}

QJsonObject result(const QJsonValue& id, const QString& error = {})
{
    QJsonObject message{{"type", "result"}, {"id", id}, {"ok", error.isEmpty()}};
    if (!error.isEmpty())
        message.insert("error", error);
    return message;
}

} // namespace

DeskConnection::DeskConnection(QLocalSocket* socket, Station& station, EventJournal& events,
                               DeskRoomProgramming& rooms, QObject* parent)
    : QObject(parent), m_socket(socket), m_station(station), m_events(events), m_rooms(rooms),
      // Outlives the connection while the database works on its command.
      m_answers(new QObject, [](QObject* anchor) { anchor->deleteLater(); })
{
    m_socket->setParent(this);
    // Qt reads no more than this ahead of the lines taken: a desk that
    // sends without end fills nothing but its own side.
    m_socket->setReadBufferSize(2 * kMostLineBytes);
    m_peer = peerOf(socket);
    connect(m_socket, &QLocalSocket::readyRead, this, &DeskConnection::readLines);
    connect(m_socket, &QLocalSocket::disconnected, this, &DeskConnection::ended);
    connect(m_socket, &QLocalSocket::bytesWritten, this, [this] {
        if (m_replaying)
            replayMore();
    });
    if (!m_peer.allowed)
        QTimer::singleShot(0, this, [this] { refuse(QStringLiteral("not allowed: %1 is not in the station's group").arg(m_peer.user)); });
}

QString DeskConnection::who() const { return QStringLiteral("%1 at desk %2").arg(m_peer.user).arg(m_peer.pid); }

void DeskConnection::readLines()
{
    m_input += m_socket->readAll();
    for (int end; (end = m_input.indexOf('\n')) >= 0;) {
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        if (line.size() > kMostLineBytes)
            return refuse(QStringLiteral("a line longer than %1 bytes").arg(kMostLineBytes));
        handle(line);
        if (m_socket->state() != QLocalSocket::ConnectedState)
            return;
    }
    if (m_input.size() > kMostLineBytes)
        refuse(QStringLiteral("a line longer than %1 bytes").arg(kMostLineBytes));
}

void DeskConnection::handle(const QByteArray& line)
{
    if (line.trimmed().isEmpty())
        return;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (!document.isObject()) {
        send({{"type", "error"}, {"error", QStringLiteral("not a JSON object: %1").arg(parseError.errorString())}});
        return;
    }
    const QJsonObject message = document.object();
    if (message.value("type").toString() == QLatin1String("hello"))
        hello(message);
    else if (!m_greeted)
        send({{"type", "error"}, {"error", "say hello first"}});
    else
        command(message);
}

void DeskConnection::hello(const QJsonObject& message)
{
    if (m_greeted) {
        send({{"type", "error"}, {"error", "hello once"}});
        return;
    }
    // No "from": a desk that starts afresh, from what the station holds now.
    const qint64 from = message.contains("from") ? message.value("from").toVariant().toLongLong() : -1;
    m_greeted = true;
    const qint64 oldest = m_events.oldest();
    const qint64 latest = m_events.latest();
    send({{"type", "welcome"}, {"station", m_station.name}, {"version", KESTRAVO_VERSION},
          {"oldest", oldest}, {"latest", latest}, {"you", who()}});
    // Further behind than the journal keeps, or ahead of it (a journal made
    // anew), or an event the journal refused since it started: what the
    // station holds now, then what comes after.
    const bool missed = from < 0 || from > latest || (oldest > 0 && from < oldest - 1) ||
                        (oldest == 0 && from < latest) || m_events.refusedAny();
    m_lastSent = missed ? latest : from;
    if (missed)
        sendSnapshot();
    m_replaying = true;
    replayMore();
}

void DeskConnection::replayMore()
{
    // A batch at a time, as the desk reads them: a desk far behind neither
    // fills the station's memory nor waits for the whole journal.
    while (m_replaying && m_socket->bytesToWrite() < kMostQueuedBytes / 8) {
        const QList<EventJournal::Event> batch = m_events.after(m_lastSent, kReplayBatch);
        for (const EventJournal::Event& event : batch)
            sendEvent(event);
        if (batch.size() < kReplayBatch) {
            m_replaying = false;
            m_caughtUp = true;
            send({{"type", "caught-up"}, {"seq", m_lastSent}});
        }
    }
}

void DeskConnection::announce(const EventJournal::Event& event)
{
    // While it catches up, the journal gives it this event in its turn.
    if (!m_caughtUp || (event.seq != 0 && event.seq <= m_lastSent))
        return;
    sendEvent(event);
}

void DeskConnection::beat()
{
    if (m_caughtUp)
        send({{"type", "beat"}, {"seq", m_lastSent}});
}

void DeskConnection::sendEvent(const EventJournal::Event& event)
{
    if (event.seq > 0)
        m_lastSent = event.seq;
    send({{"type", "event"}, {"seq", event.seq}, {"at", EventBodies::time(event.at)}, {"kind", event.kind},
          {"body", QJsonDocument::fromJson(event.body).object()}});
}

void DeskConnection::sendSnapshot()
{
    QJsonArray alarms;
    for (const Alarm& alarm : m_station.desk.unacknowledged())
        alarms.append(EventBodies::alarm(alarm));
    send({{"type", "snapshot"},
          {"seq", m_lastSent},
          {"alarms", alarms},
          {"modem", EventBodies::modem(m_station.sender.modemStatus())},
          {"alarmLine", EventBodies::alarmLine(m_station.watch.isLineOpen(), m_station.watch.lineError())},
          {"waitingSms", int(m_station.sender.waitingAlerts().size())}});
}

void DeskConnection::command(const QJsonObject& message)
{
    const QString type = message.value("type").toString();
    const QJsonValue id = message.value("id");
    if (type == QLatin1String("acknowledge")) {
        QStringList keys;
        for (const QJsonValue& key : message.value("keys").toArray()) {
            if (!key.isString())
                return send(result(id, "keys: a list of alarm keys"));
            keys.append(key.toString());
        }
        if (keys.isEmpty())
            return send(result(id, "keys: a list of alarm keys"));
        m_station.desk.acknowledge(keys, who());
        send(result(id));
    } else if (type == QLatin1String("shown")) {
        QStringList keys;
        for (const QJsonValue& key : message.value("keys").toArray())
            keys.append(key.toString());
        keys.removeAll(QString());
        if (keys.isEmpty())
            return send(result(id, "keys: a list of alarm keys"));
        m_station.desk.noteShown(keys, who());
        send(result(id));
    } else if (type == QLatin1String("test-sms")) {
        const QString number = message.value("number").toString();
        const QString text = message.value("text").toString();
        if (RecipientCheck::judge(number) != RecipientCheck::Verdict::Accepted)
            return send(result(id, "number: ten digits"));
        if (text.isEmpty())
            return send(result(id, "text: empty"));
        m_station.sender.enqueueTest(number, text);
        send(result(id));
    } else if (type == QLatin1String("check-modem")) {
        m_station.sender.checkModem();
        send(result(id));
    } else if (type == QLatin1String("sender")) {
        // What the SMS window shows, as the sender last published it.
        sendResult(id, {{"sender", SenderPicture::of(m_station.sender, &m_station.replies).toJson()}});
    } else if (type == QLatin1String("snapshot")) {
        sendSnapshot();
        send(result(id));
    } else if (DeskStoreCommands::isOne(type)) {
        answerFromDatabase(message, id);
    } else if (DeskRoomProgramming::isOne(type)) {
        programRoom(message, id);
    } else {
        send(result(id, QStringLiteral("unknown command: %1").arg(type)));
    }
}

void DeskConnection::answerFromDatabase(const QJsonObject& command, const QJsonValue& id)
{
    // The answer comes from the database thread, maybe after this desk left.
    QPointer<DeskConnection> self(this);
    const std::shared_ptr<QObject> answers = m_answers;
    const auto answer = [self, answers, id](const QJsonObject& fields, const QString& error) {
        QMetaObject::invokeMethod(
            answers.get(),
            [self, id, fields, error] {
                if (self)
                    self->sendResult(id, fields, error);
            },
            Qt::QueuedConnection);
    };
    // Published on this thread, for the other desks even when this one has
    // left: the desks' server still there means the station is (it goes first).
    const QPointer<QObject> server(parent());
    Station* station = &m_station;
    const auto tell = [server, station, answers](const QString& kind, const QJsonObject& body) {
        QMetaObject::invokeMethod(
            answers.get(),
            [server, station, kind, body] {
                if (server)
                    station->events().publish(kind, body);
            },
            Qt::QueuedConnection);
    };
    DeskStoreCommands::run(m_station, command, who(), answer, tell);
}

void DeskConnection::programRoom(const QJsonObject& command, const QJsonValue& id)
{
    // The device's answer comes later, from the alarm thread.
    QPointer<DeskConnection> self(this);
    m_rooms.run(this, who(), command, [self, id](const QJsonObject& fields, const QString& error) {
        if (self)
            self->sendResult(id, fields, error);
    });
}

void DeskConnection::sendResult(const QJsonValue& id, const QJsonObject& fields, const QString& error)
{
    QJsonObject message = result(id, error);
    for (auto field = fields.begin(); field != fields.end(); ++field)
        message.insert(field.key(), field.value());
    send(message);
}

void DeskConnection::send(const QJsonObject& message)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    if (m_socket->bytesToWrite() > kMostQueuedBytes) {
        // It does not read: dropped, it catches up when it comes back.
        m_replaying = false;
        m_socket->abort();
        return;
    }
    m_socket->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
}

void DeskConnection::refuse(const QString& why)
{
    send({{"type", "error"}, {"error", why}});
    m_replaying = false;
    m_socket->flush();
    m_socket->abort(); // whatever it still sends is not read
}

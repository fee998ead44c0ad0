#include "members/database_watch.h"

#include "members/member_store.h"
#include "database/server_probe.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>

namespace {
const QString kChannel = QStringLiteral("kestravo_members");
} // namespace

DatabaseWatch::DatabaseWatch(MemberStore& store, QObject* parent)
    : QObject(parent), m_store(store),
      m_listenConnection(QStringLiteral("member-changes"))
{
    m_probe = new ServerProbe(this);
    connect(m_probe, &ServerProbe::answered, this, &DatabaseWatch::onProbeAnswered);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_store.address().isServer())
            checkServer();
        else
            checkFile();
    });
}

DatabaseWatch::~DatabaseWatch() = default;

bool DatabaseWatch::isServerAway() const { return m_store.isAway(); }

void DatabaseWatch::start()
{
    m_wasAway = m_store.isAway();
    if (m_store.address().isServer()) {
        if (!m_store.isAway())
            listen();
        m_timer->start(kServerCheckMs);
    } else {
        m_dataVersion = m_store.dataVersion();
        m_ownWriterVersion = ownWriterVersion();
        m_timer->start(kFilePollMs);
    }
    // What changed between the members' first reading and now went unheard.
    if (!m_store.isAway())
        Q_EMIT changed();
}

void DatabaseWatch::checkFile()
{
    // The members' connection sees the history's commits and another
    // program's; the history's connection sees the members' and another
    // program's. Only another program changes what both see.
    const std::optional<qint64> version = m_store.dataVersion();
    const std::optional<qint64> writerVersion = ownWriterVersion();
    const bool seenByMembers = version && version != m_dataVersion;
    const bool seenByWriter = !writerVersion || writerVersion != m_ownWriterVersion;
    m_dataVersion = version;
    m_ownWriterVersion = writerVersion;
    if (seenByMembers && seenByWriter)
        Q_EMIT fileChanged();
}

std::optional<qint64> DatabaseWatch::ownWriterVersion() const
{
    if (m_ownWriter.isEmpty() || !QSqlDatabase::contains(m_ownWriter))
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(m_ownWriter, false);
    if (!db.isOpen())
        return std::nullopt;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA data_version")) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

void DatabaseWatch::checkServer()
{
    // While the server is away, a connection is tried only once its port
    // answers: see ServerProbe.
    if (m_store.isAway()) {
        m_probe->probe(m_store.address().host, m_store.address().port);
        return;
    }
    if (m_store.ping()) {
        m_store.completeServerTable();
        Q_EMIT serverAnswered();
    }
    noteReachability();
}

void DatabaseWatch::onProbeAnswered(bool reachable)
{
    if (reachable && m_store.reconnect())
        Q_EMIT serverAnswered();
    noteReachability();
}

void DatabaseWatch::noteReachability()
{
    const bool away = m_store.isAway();
    const bool turned = away != m_wasAway;
    m_wasAway = away;
    // Back, or not yet listening: what other stations did meanwhile went unheard.
    if (!away && (turned || !m_listening)) {
        listen();
        Q_EMIT changed();
    }
    if (turned)
        Q_EMIT reachabilityChanged(!away);
}

void DatabaseWatch::listen()
{
    // A connection of its own that runs no statements: a statement's answer
    // could carry a notification that the driver would then never report.
    if (!m_listenConnection.isAdded())
        m_listenConnection.add(m_store.address());
    QSqlDatabase db = m_listenConnection.database();
    db.close();
    m_listening = db.open() && db.driver()->subscribeToNotification(kChannel);
    if (m_listening)
        connect(db.driver(), qOverload<const QString&, QSqlDriver::NotificationSource, const QVariant&>(
                                 &QSqlDriver::notification),
                this, &DatabaseWatch::onNotification, Qt::UniqueConnection);
}

void DatabaseWatch::onNotification(const QString& channel, QSqlDriver::NotificationSource,
                                   const QVariant& payload)
{
    if (channel != kChannel)
        return;
    // The rows' identities, comma-separated; anything else (an empty
    // notification, an earlier version's) means that any row may have changed.
    QSet<qint64> rowIds;
    const QStringList words = payload.toString().split(QLatin1Char(','));
    for (const QString& word : words) {
        bool isNumber = false;
        const qint64 rowId = word.toLongLong(&isNumber);
        if (!isNumber) {
            Q_EMIT changed();
            return;
        }
        rowIds.insert(rowId);
    }
    Q_EMIT rowsChanged(rowIds);
}

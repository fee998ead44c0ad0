#pragma once

#include "database/database_address.h"
#include "database/named_connection.h"

#include <QString>
#include <optional>

// One station of a name on a shared server: a session's advisory lock on the
// station's name, held by a connection of its own for the station's life.
// It ends with the station's process, whose session the server then ends:
// nothing is left stale. Stations of other names share the server freely.
class ServerStationLock {
public:
    enum class Outcome {
        Taken,
        HeldByAnother, // holder() names it
        ServerAway,    // not taken: the station still starts, on the members last read
    };
    ServerStationLock() : m_connection(QStringLiteral("station-lock")) {}

    // Tries for up to waitMs: a station just killed leaves its session to the
    // server for a moment.
    Outcome take(const DatabaseAddress& address, const QString& stationName, int waitMs = kWaitMs);
    // After take(), now and then: Taken while its session lasts. A session
    // the server ended (a restart, a dropped connection) took the lock with
    // it, and so did a take() that found the server away: it is taken again,
    // once, and another station may have the name by then.
    Outcome keep();
    // The station that holds it: its connection's name, address and start.
    QString holder() const { return m_holder; }
    QString lastError() const { return m_lastError; }

    static constexpr int kWaitMs = 5000;

private:
    NamedConnection m_connection;
    std::optional<DatabaseAddress> m_address;
    QString m_stationName;
    bool m_held = false;
    QString m_holder;
    QString m_lastError;
};

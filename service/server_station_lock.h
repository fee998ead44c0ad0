#pragma once

#include "database/named_connection.h"

#include <QString>

struct DatabaseAddress;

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
    // The station that holds it: its connection's name, address and start.
    QString holder() const { return m_holder; }
    QString lastError() const { return m_lastError; }

    static constexpr int kWaitMs = 5000;

private:
    NamedConnection m_connection;
    QString m_holder;
    QString m_lastError;
};

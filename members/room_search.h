#pragma once

#include "database/database_address.h"
#include "database/named_connection.h"
#include "core/member_record.h"

#include <QString>
#include <optional>

// An alarm's room search on a connection of its own, so that it never queues
// behind a reading of all the members or of the history. It belongs to the
// thread that first uses it. A failed connection is given up at once and
// made again at the next search, unless the caller says the server is away.
class RoomSearch {
public:
    RoomSearch();
    ~RoomSearch();
    RoomSearch(const RoomSearch&) = delete;
    RoomSearch& operator=(const RoomSearch&) = delete;

    void setAddress(const DatabaseAddress& address) { m_address = address; }
    // A member file opened read-only (damaged, or not writable) is searched so too.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    struct Result {
        bool answered = false; // false: the database could not be asked, error says why
        std::optional<StoredMember> member;
        QString error;
    };
    // The first record in table order whose room matches (RoomKey).
    // mayConnect: a connection that is not open may be opened now.
    Result find(const QString& room, bool mayConnect);
    // Opens the connection now, so that the first alarm does not wait for it.
    bool connect();
    // Asks the server whether this connection still answers; false when it
    // does not, or is not open.
    bool ping();

    static constexpr int kBusyTimeoutMs = 100;

private:
    bool ensureOpen(bool mayConnect, QString* error);

    NamedConnection m_connection;
    DatabaseAddress m_address;
    bool m_readOnly = false;
};

#pragma once

#include <QString>

// The statements on the member table "sms_1", in the words of a SQLite file
// or of a PostgreSQL server. The seven columns are the table's own; a
// server's table adds a lasting row identity, "kestravo_row".
struct MemberSql {
    // Reading and writing rows, with bound values (some: %1 takes the rows'
    // identities, comma-separated).
    QString all, one, some, room, insert, overwrite, update, remove;
    // Making the table and the index the room search uses.
    QString createTable, createRoomIndex;

    static const MemberSql& of(bool server);
};

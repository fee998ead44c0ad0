#pragma once

#include "history/alert_journal.h"
#include "history/event_journal.h"
#include "history/history_outbox.h"
#include "history/inbox_journal.h"
#include "history/journal_file.h"
#include "history/kept_values.h"

#include <QString>

// What the station has read, kept on its own disk whatever the member
// database: one SQLite file (see JournalFile) in parts, one per job:
// - alerts(): what a restart resumes (alarms, their numbers, awaited reports);
// - inbox(): the messages read from the modem, until handled;
// - outbox(): the history entries the member database has not taken yet;
// - values(): small values kept between runs;
// - events(): what happened, numbered, for the desks.
// A decision that touches two parts (an acknowledgement and the message
// that made it) is still one commit.
//
// Any thread may use it; each has its own connection, and the file's lock
// keeps their commits apart. The alarm thread reads it back at start; the
// journal's thread records; the database thread takes the history entries
// out once the member database has them.
class StationJournal {
public:
    StationJournal() = default;
    StationJournal(const StationJournal&) = delete;
    StationJournal& operator=(const StationJournal&) = delete;

    // Opens (or makes, mode 0600) the journal at path. Entries left in a
    // history waiting file of an earlier version at oldSpoolPath are taken
    // over, in their order, and that file removed.
    bool open(const QString& path, const QString& oldSpoolPath = {});
    bool isOpen() const { return m_file.isOpen(); }
    // Reads the journal at path without changing it: whether it is sound,
    // and what it holds or why it is not.
    static bool inspect(const QString& path, QString* verdict);

    using SetAside = JournalFile::SetAside;
    SetAside setAside() const { return m_file.setAside(); }
    QString remade() const { return m_file.remade(); }
    QString path() const { return m_file.path(); }
    QString lastError() const { return m_file.lastError(); }
    QString failing() const { return m_file.failing(); }
    void checkpoint() { m_file.checkpoint(); }

    AlertJournal& alerts() { return m_alerts; }
    InboxJournal& inbox() { return m_inbox; }
    HistoryOutbox& outbox() { return m_outbox; }
    KeptValues& values() { return m_values; }
    EventJournal& events() { return m_events; }

private:
    JournalFile m_file;
    AlertJournal m_alerts{m_file};
    InboxJournal m_inbox{m_file};
    HistoryOutbox m_outbox{m_file};
    KeptValues m_values{m_file};
    EventJournal m_events{m_file};
};

#pragma once

#include "history/event_journal.h"

#include <QJsonObject>
#include <QObject>

class JournalThread;
class StationJournal;

// What happened at the station, for its desks: each event goes to the
// journal's thread, behind the records handed before it, is numbered there
// and kept in the journal's events, and only then announced (appended), so
// that a desk never sees an event the journal does not hold. Any thread
// may publish.
class StationEvents : public QObject {
    Q_OBJECT
public:
    StationEvents(JournalThread& thread, StationJournal& journal, QObject* parent = nullptr);

    void publish(const QString& kind, const QJsonObject& body);

Q_SIGNALS:
    // On the journal's thread.
    void appended(const EventJournal::Event& event);

private:
    JournalThread& m_thread;
    StationJournal& m_journal;
};

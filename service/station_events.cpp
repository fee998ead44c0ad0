#include "service/station_events.h"

#include "history/station_journal.h"
#include "service/journal_thread.h"

#include <QJsonDocument>

StationEvents::StationEvents(JournalThread& thread, StationJournal& journal, QObject* parent)
    : QObject(parent), m_thread(thread), m_journal(journal)
{
}

void StationEvents::publish(const QString& kind, const QJsonObject& body)
{
    const QDateTime at = QDateTime::currentDateTime();
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    m_thread.hand([this, kind, text, at] {
        const qint64 seq = m_journal.events().append(kind, text, at);
        // A journal that refuses writes does not hold the desks back: the
        // event is announced unnumbered, and a desk catching up later
        // learns the rest from what the station holds.
        Q_EMIT appended({seq, at, kind, text});
        return true;
    });
}

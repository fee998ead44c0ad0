#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>

class JournalFile;
class QSqlDatabase;
class QSqlQuery;

// The journal's part that keeps what happened at the station for its
// desks, in order: each event numbered from 1 (seq), never numbered again
// while the file lasts, so that a desk that was away asks for what came
// after the last it saw. The latest kKept are kept; a desk further behind
// starts again from what the station holds now.
class EventJournal {
public:
    explicit EventJournal(JournalFile& file) : m_file(file) {}

    static bool prepare(QSqlDatabase& db, QSqlQuery& query);

    struct Event {
        qint64 seq = 0;
        QDateTime at;
        QString kind;
        QByteArray body; // a JSON object
    };

    // Appends the event and gives its number; 0 when the disk refused it.
    // Not durable: a power cut may lose the latest, which a desk then
    // learns from what the station holds.
    qint64 append(const QString& kind, const QByteArray& body, const QDateTime& at);
    // The events after seq, oldest first, at most limit of them.
    QList<Event> after(qint64 seq, int limit);
    // The oldest and the latest number kept; 0 when none is.
    qint64 oldest();
    qint64 latest();
    // Some event of this run was refused: a desk that catches up from the
    // numbered ones would miss it. From any thread.
    bool refusedAny() const { return m_refusedAny; }

    static constexpr int kKept = 100000;
    void setKept(int count) { m_kept = count; } // tests keep fewer

private:
    qint64 single(const QString& sql);

    JournalFile& m_file;
    int m_kept = kKept;
    int m_appendedSinceTrim = 0;
    std::atomic<bool> m_refusedAny{false};
};

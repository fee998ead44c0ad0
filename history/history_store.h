#pragma once

#include "database/database_address.h"
#include "database/named_connection.h"
#include "core/alert.h"
#include "history/history_write.h"

#include <QDate>
#include <QAtomicInt>
#include <QDateTime>
#include <QMutex>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

class QSqlDatabase;
class StationJournal;
class QSqlQuery;
class QTimer;

// The history of alarms and send attempts, in tables of their own beside the
// members in the same database: the station's file, or the server that
// several stations share. It lives on the database thread: recording, from
// any thread, puts the entry in the station's journal on local disk first,
// so that writing never holds the thread that records and neither a crash,
// a restart nor a database thread held in a driver call loses one. Each
// entry is then committed on its own, in order, and leaves the journal only
// once the member database has it; one that cannot be written now (the file
// locked, the disk full, the server away) waits there. Each entry carries a
// key that the member database keeps ("kestravo_history_applied"), so that
// an entry written again after a crash is not written twice. One that the
// database refuses kMostRefusals times for a reason that does not pass by
// itself is set aside in the journal's refused part, and the entries after
// it go on. Tables that another version or another tool made are used as
// they are when they hold the columns needed, and never altered or dropped.
class HistoryStore : public QObject {
    Q_OBJECT
public:
    struct AlarmEntry {
        QString key; // unique, ties the attempts to their alarm
        QString station;
        QDateTime readAt;
        QString reportedRoom;
        QString found; // kNamed, kNoName or kNotFound
        QString memberRoom, memberName, memberSurname;
    };

    struct AttemptEntry {
        QString alarmKey;
        QString number;
        int position = 1;   // 1, 2, 3 (police); kFirstDutyPosition and on for the duty numbers
        int attempt = 0;    // 0 for a number rejected before any attempt
        QString coding;     // "gsm7", "ucs2", empty when nothing was sent
        int parts = 0;
        QString verdict;    // kSent, kNotSent, kNoNumber, kNotTenDigits, kWaitingForModem; kCalled, kCallFailed
        bool final = true;  // no further attempt follows for this number
        QString modemWords;
        QString messageReference; // each part's, comma separated
        // The parts this attempt sent that await a status report.
        struct AwaitedPart {
            int part = 0; // from 1
            QString reference;
        };
        QList<AwaitedPart> awaited;
        QDateTime startedAt, verdictAt;
    };

    // A status report, as matched to the part it is about.
    struct DeliveryEntry {
        QString alarmKey;
        int position = 0;
        int attempt = 0;
        int part = 0;
        QString delivery; // kDelivered, kDeliveryFailed, or kPending while the centre still tries
        int status = 0;   // TP-ST
        QDateTime dischargedAt, readAt;
    };

    // What else a station keeps: the modem's readiness changing, test messages.
    struct EventEntry {
        QString station;
        QDateTime at;
        QString kind; // kModemNotReady, kModemReady, kModemReset, kTestSms, ...
        QString text;
        QString words; // the modem's
    };

    // A message a phone sent the station, and what came of it: outcome is
    // one of the kReply... below; alarmKeys, the alarms it acknowledged.
    struct ReceivedEntry {
        QString station;
        QDateTime receivedAt;
        QString originator;
        QDateTime centreTime;
        QString text;
        QString outcome;
        QStringList alarmKeys;
    };

    struct Filter {
        QDate from, to; // inclusive, local days; invalid for no limit
        QString room;
        bool notSentOnly = false;
    };

    static inline const QString kNamed = QStringLiteral("named");
    static inline const QString kNoName = QStringLiteral("no name");
    static inline const QString kNotFound = QStringLiteral("not found");
    static inline const QString kSent = QStringLiteral("sent");
    static inline const QString kNotSent = QStringLiteral("not sent");
    static inline const QString kNoNumber = QStringLiteral("no number");
    static inline const QString kNotTenDigits = QStringLiteral("not 10 digits");
    static inline const QString kWaitingForModem = QStringLiteral("waiting for modem");
    // An escalation SMS not yet started when its alarm was acknowledged.
    static inline const QString kWithdrawn = QStringLiteral("withdrawn");
    // A call to a duty number after its escalation SMS (coding "call").
    static inline const QString kCalled = QStringLiteral("called");
    static inline const QString kCallFailed = QStringLiteral("call failed");
    static inline const QString kCallCoding = QStringLiteral("call");
    // Deliveries; kDelivered and kDeliveryFailed also stand for a sent
    // number's outcome in the alarm list.
    static inline const QString kPending = QStringLiteral("pending");
    static inline const QString kDelivered = QStringLiteral("delivered");
    static inline const QString kDeliveryFailed = QStringLiteral("failed");
    static constexpr int kFirstDutyPosition = Alert::kFirstDutyPosition;
    static inline const QString kModemNotReady = QStringLiteral("modem not ready");
    static inline const QString kModemReady = QStringLiteral("modem ready");
    static inline const QString kTestSms = QStringLiteral("test sms");
    static inline const QString kModemNoReports = QStringLiteral("modem gives no delivery reports");
    static inline const QString kModemReset = QStringLiteral("modem reset");
    static inline const QString kJournalSetAside = QStringLiteral("journal set aside");
    static inline const QString kJournalRemade = QStringLiteral("journal remade");
    // A station's name on a shared server: another station took it while this
    // one's session was gone, or this one holds it again.
    static inline const QString kStationNameTaken = QStringLiteral("station name taken");
    static inline const QString kStationNameKept = QStringLiteral("station name kept");
    static inline const QString kStationNotice = QStringLiteral("station notice"); // and answers to phones
    static inline const QString kAcknowledgedAtDesk = QStringLiteral("acknowledged at a desk"); // who, at which desk
    static inline const QString kAcknowledgedByReply = QStringLiteral("acknowledged");
    static inline const QString kStatusAnswered = QStringLiteral("status answered");
    static inline const QString kStatusNotAnswered = QStringLiteral("status not answered"); // asked again too soon
    static inline const QString kReplyIgnored = QStringLiteral("ignored"); // no alarm, a stranger, a notice
    // Replies that would acknowledge: a failed try (another alarm's code from
    // this number, an alarm's code from a number it did not alert, no alarm's
    // code at all, "รับทั้งหมด" without the duty code), a number locked out
    // after too many, and no code where one is required.
    static inline const QString kWrongCode = QStringLiteral("wrong code");
    static inline const QString kLockedOut = QStringLiteral("locked out");
    static inline const QString kNoCode = QStringLiteral("no code");

    static constexpr int kBusyTimeoutMs = 100;
    // An entry that the database refuses this many times, for a reason that
    // does not pass by itself, is set aside so that the entries after it go on.
    static constexpr int kMostRefusals = 3;
    static constexpr int kRetryMs = 2000;
    // How many waiting entries are read from the journal at a time.
    static constexpr int kBatch = 200;
    // How long the database keeps the key of an entry it took: long past
    // any replay of that entry from a journal (after a power cut, at start).
    static constexpr int kAppliedKeepDays = 30;

    explicit HistoryStore(QObject* parent = nullptr);
    ~HistoryStore() override;

    // Opens the history of the member database at location (a file, or a
    // server's address); false with problem() set when it cannot be used now.
    // Entries wait in the journal given (open, or null: then in memory) until
    // the database takes them. Opening again later is allowed.
    bool open(const QString& location, StationJournal* journal = nullptr);
    // For a member file that must not be written: every entry waits in the
    // journal, and reason is the problem shown; nothing is written to location.
    void openHeld(const QString& location, StationJournal* journal, const QString& reason);
    // For a command that only reads: nothing is created or written, and a
    // database without the history tables reads as an empty history. A file
    // that must not be written (damaged, read-only) is read as it lies.
    bool openForReading(const QString& location, bool asItLies);
    // One consistent view of the history until endSnapshot(): an export
    // read a page at a time sees no alarm twice while others are recorded.
    bool beginSnapshot();
    void endSnapshot();

    // These three may be asked from any thread.
    bool isAvailable() const;
    // Empty when every entry is written; otherwise why not.
    QString problem() const;
    int pendingCount() const { return m_pendingCount.loadAcquire(); }
    // Entries the database refused several times, kept in the journal's refused part.
    int refusedCount() const { return m_refused.loadAcquire(); }

    // Recording may be asked from any thread; the entry is written on the
    // history's own.
    void recordAlarm(const AlarmEntry& entry);
    void recordAcknowledged(const QStringList& alarmKeys, const QDateTime& at);
    void recordAttempt(const AttemptEntry& entry);
    void recordEvent(const EventEntry& entry);
    void recordDelivery(const DeliveryEntry& entry);
    // The room reported again while its alarm was not acknowledged.
    void recordRepeat(const QString& alarmKey, const QDateTime& at);
    // The alarm went to the duty numbers.
    void recordEscalation(const QString& alarmKey, const QDateTime& at, const QStringList& numbers);

    // The entries as rows to write, for a caller that puts them in the
    // journal itself, together with what else it keeps.
    static HistoryWrite alarmWrite(const AlarmEntry& entry);
    static HistoryWrite acknowledgedWrite(const QStringList& alarmKeys, const QDateTime& at);
    static HistoryWrite attemptWrite(const AttemptEntry& entry);
    static HistoryWrite deliveryWrite(const DeliveryEntry& entry); // empty for a report still pending
    static HistoryWrite repeatWrite(const QString& alarmKey, const QDateTime& at);
    // A stage of the alarm's way (kJournaled, kShown), with who reached it.
    static HistoryWrite stageWrite(const QString& alarmKey, const QString& stage, const QDateTime& at,
                                   const QString& by = {});
    static inline const QString kJournaled = QStringLiteral("journaled");
    static inline const QString kShown = QStringLiteral("shown");
    static inline const QString kFirstByte = QStringLiteral("first_byte");
    static HistoryWrite escalationWrite(const QString& alarmKey, const QDateTime& at, const QStringList& numbers);
    static HistoryWrite eventWrite(const EventEntry& entry);
    static HistoryWrite receivedWrite(const ReceivedEntry& entry);
    // An entry was put in the journal: it is written when the database takes it.
    void journaled();
    // An entry the caller could not put in the journal: tried there again,
    // else it waits in memory.
    void record(const HistoryWrite& write) { submit(write); }

    // The station's watch on the server found it answering: a history that
    // lost it connects again and writes what waits.
    void serverAnswered();

    // The connection that views and exports read through.
    QString connectionName() const { return m_connection.name(); }

    // The alarms the filter lets through, newest first, in the columns of
    // alarmColumns(): the query run, or failed with its lastError(). A view
    // that scrolls back asks for one that is not forward only.
    QSqlQuery selectAlarms(const Filter& filter, bool forwardOnly = true) const;
    static QStringList alarmColumns();
    QString attemptsQuery() const; // one bound value: the alarm's key
    // The number whose reply acknowledged the alarm; empty when the stop
    // button did, or nobody yet.
    QString acknowledgedBy(const QString& alarmKey) const;
    // Who acknowledged at a desk ("guard at desk 4242"); empty when nobody did.
    QString acknowledgedAtDesk(const QString& alarmKey) const;

    // One page of selectAlarms(), as values: the reading ends before it
    // returns, so that no reading stays open between pages and the file's
    // write-ahead log can be folded back while a window shows the history.
    struct Page {
        QVector<QVariantList> rows;
        QString error; // empty when the page was read
    };
    Page alarmPage(const Filter& filter, int offset, int limit) const;
    // An alarm's attempts in the columns of attemptsQuery(), oldest first.
    Page attemptsOf(const QString& alarmKey) const;
    // The phones' replies about the alarm, oldest first: received_at,
    // originator, text, outcome (tries that failed among them).
    Page repliesOf(const QString& alarmKey) const;
    // The alarm's stages, earliest first: stage, at, by_whom.
    Page stagesOf(const QString& alarmKey) const;
    // When the station read the first report that one of the alarm's SMS
    // was delivered (its own clock, as every stage); empty when none came.
    QString firstDeliveryReportOf(const QString& alarmKey) const;

    static QString timeText(const QDateTime& time); // local time with its UTC offset

Q_SIGNALS:
    void problemChanged(const QString& problem);
    // How many entries wait for the database changed.
    void pendingChanged();

private:
    // The SQL of selectAlarms(); binds receives the values to bind in order.
    static QString alarmsQuery(const Filter& filter, bool server, QVariantList* binds);
    Page readAll(QSqlQuery& query) const;

    bool useLocation(const QString& location);
    bool connectAndFlush();
    void useJournal(StationJournal* journal);
    void setAvailable(bool available);
    bool ensureTables(QString* error);
    void submit(const HistoryWrite& write);
    void retry();
    void flush();
    // The next entries to write, oldest first: the journal's, then those the
    // journal could not take.
    QList<HistoryWrite> nextBatch();
    bool writeOne(QSqlDatabase db, const HistoryWrite& write);
    void forget(const HistoryWrite& write);
    bool takeWrittenOut();
    void refuse(const HistoryWrite& write, const QString& reason);
    void countPending();
    static bool stillConnected(QSqlDatabase db);
    void setProblem(const QString& problem);
    bool nameAppliedDays(QString* error);
    void pruneAppliedKeys(QSqlDatabase db);

    NamedConnection m_connection;
    QString m_location;
    bool m_server = false;
    bool m_held = false; // entries wait in the journal: the database must not be written
    bool m_noTables = false; // opened for reading a database that has no history yet
    bool m_hasReceived = false; // the history keeps received messages
    bool m_hasStages = false;   // the history keeps its alarms' stages
    DatabaseAddress m_address;
    bool m_available = false;
    QString m_problem;
    StationJournal* m_journal = nullptr;
    QList<qint64> m_written; // taken by the database, still in the journal
    QMutex m_unjournaledMutex;
    QList<HistoryWrite> m_unjournaled; // the journal refused them; guarded by m_unjournaledMutex
    int m_headRefusals = 0; // how often the first entry waiting was refused
    QAtomicInt m_pendingCount;
    QAtomicInt m_refused;
    mutable QMutex m_shownMutex;
    bool m_shownAvailable = false; // guarded by m_shownMutex
    QString m_shownProblem;        // guarded by m_shownMutex
    QTimer* m_retry = nullptr;
    QDate m_appliedPrunedOn; // keys older than kAppliedKeepDays go once a day
};

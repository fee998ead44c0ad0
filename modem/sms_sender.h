#pragma once

#include "serial/port_map.h"
#include "core/alert.h"
#include "core/send_queue.h"
#include "pdu/status_report.h"
#include "pdu/submit_pdu.h"
#include "modem/modem_exchange.h"
#include "modem/modem_recovery.h"
#include "modem/modem_status.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <functional>
#include <QMutex>
#include <optional>
#include <QList>
#include <QObject>

class QTimer;
class SerialLine;

// Sends the alerts through the GSM modem on serial port 2, which it owns for
// the whole life of the program. What goes next, and what an attempt's end
// means, is SendQueue's policy; this driver speaks to the modem for it. Each
// number gets the alert's message with the modem dialogue ("At+cmgf=0", then
// per part "AT+CMGS=" and the PDU), 500 ms apart. Each message asks for a
// status report when the modem passes them on, and the reports that come are
// matched to their numbers. A queued alert starts by itself when the one
// before it ends: nobody needs to be at the station. While nothing is to be
// sent it checks every few minutes that the modem could send (readiness
// check, which also sets up the status reports and the storage of incoming
// messages); an alert waits for a check no longer than the one exchange under
// way. Incoming messages are read from the modem's storage when announced,
// and the whole storage is listed after each check and every few minutes,
// since an announcement can be missed; each message read is handed to the
// keeper and deleted from the modem only once the keeper has it. It lives on
// the alarm thread; the SMS window only shows what it publishes.
//
// Its states (State below; enter() is the one place where they change).
// From Idle, and at the end of PauseAfterAttempt, startNext() takes the first
// of these that applies: after a start that resumed an attempt under way,
// a drain of what the modem still says of it (Drain); an acknowledgement the modem waits for ("AT+CNMA":
// a modem left waiting passes nothing more on), an announced message to
// read, a first attempt (SendQueue::nextFirstAttempt), a stored report or
// message to delete, or a listing due, a retry that is due (SendQueue::dueRetry), a
// readiness check wanted; else it stays Idle. While the modem is away only a
// readiness check (the menu's runs at once) and a plain "AT" every few
// seconds go to it; either answered ends the wait. A modem that keeps
// failing is reset (ModemRecovery): its port reopened, later the modem
// restarted, before anything else; the numbers waiting stay as they are;
// the network's refusals are no fault of the modem's. An escalation that
// asks for it calls its number once its SMS is sent: after the retries that
// are due, ringing for the alert's callSeconds, and hung up at once (or as
// soon as its dial is answered) when a new alert comes, a phone's message is
// announced or its alarm is acknowledged (the calls not yet made are
// dropped). "BUSY", "NO CARRIER" and the like end a dial at once.
//
//   Idle <------------------------------------------------------------+
//    |  enqueue, checkModem, a report, the retry or modem timer        |
//    |                                                                 |
//    +--> Drain ("AT", each second, until the old run's answer and ->+
//    |     then an "OK" of its own, or the old answer's limit passed)  |
//    |                                                                 |
//    +--> PauseBeforeAttempt (3 x 200 ms)                              |
//    |     -> [WakeUp ->] PduMode -> Prompt -> Submit                  |
//    |                               ^           | a part taken,       |
//    |                               +-----------+ another to send     |
//    |     any end (sent, refused, modem away)                         |
//    |     -> PauseAfterAttempt (500 ms) -> startNext() ---------------+
//    |                                                                 |
//    +--> Acknowledge, ReadStored, DeleteStored or ListStored, each --->+
//    |     after SelectStorage when it is in another storage           |
//    |                                                                 |
//    +--> Dial -> Ringing -> HangUp [-> HangUpPlain] ----------------->+
//    |                                                                 |
//    +--> Probe ("AT" while the modem is away; an answer ends the wait) +
//    |                                                                 |
//    +--> RestartOffered -> Restart -> AwaitRegistration               |
//    |     <-> RegistrationPoll (60 s at most), then a check --------->+
//    |                                                                 |
//    +--> CheckAt -> CheckErrorMode -> CheckPin -> CheckRegistration   |
//          -> CheckSignal -> CheckServiceCentre -> CheckStorageOffered |
//          -> CheckStorage                                             |
//          -> CheckReportsOffered -> CheckReportsOn -> CheckService    |
//          (ends early on a fault; an alert that comes meanwhile ----->+
//           ends it after the exchange under way)
//
//   shutdown(): any state -> ShutDown, for good.
class SmsSender : public QObject {
    Q_OBJECT
public:
    // How long the modem may take for each answer. Real networks take up to
    // about 15 s to take a message.
    struct AnswerLimits {
        int pduModeMs = 5000;
        int promptMs = 10000;
        int submitMs = 60000;
    };

    // Three pauses before each attempt, as the station always had: they
    // space the attempts out, and prepare nothing.
    static constexpr int kPauseBeforeAttemptMs = 200;
    static constexpr int kPausesBeforeAttempt = 3;
    static constexpr int kPauseBetweenNumbersMs = 500;
    static constexpr int kRetryDelayMs = SendQueue::kRetryDelayMs;
    static constexpr int kMostModemWaitMs = SendQueue::kMostModemWaitMs;
    static constexpr int kMostAttempts = SendQueue::kMostAttempts;
    static constexpr int kCheckCommandMs = 5000;
    static constexpr int kCheckIntervalMs = 5 * 60 * 1000;
    static constexpr int kListIntervalMs = 3 * 60 * 1000;
    // While the modem is away, a plain "AT" this often tells when it is back.
    static constexpr int kProbeEveryMs = 5000;
    // After "AT+CFUN=1,1": how long the modem may take to register again,
    // asked this often.
    static constexpr int kRestartAnswerMs = 15000;
    static constexpr int kRegistrationWaitMs = 60000;
    static constexpr int kRegistrationPollMs = 3000;

    // Takes a message the modem stored (its PDU, an SMS-DELIVER), on the
    // sender's thread; true once it is kept, so that the modem's copy may go.
    using IncomingKeeper = std::function<bool(const QString& pdu)>;

    using NumberState = ::NumberState;
    using Delivery = ::Delivery;
    using PartProgress = ::PartProgress;
    using NumberReport = ::NumberReport;
    using AlertRun = ::AlertRun;

    // What the SMS window shows the sender doing. Preparing: the pauses
    // before an attempt.
    enum class Activity { Idle, Preparing, AwaitingModem, PausingBetweenNumbers, AwaitingRetry, Checking,
                          ModemAway, ReadingReports };

    // A call to a duty number after its escalation SMS.
    struct CallRecord {
        Alert alert;
        QString number;
        int attempt = 0; // after the SMS attempts of its number
        bool made = false; // the modem dialled it; false: it could not
        QString modemWords;
        QDateTime startedAt, endedAt;
    };

    // One number's attempt as it ended, or its rejection (attempt 0).
    struct AttemptRecord {
        Alert alert;
        int index = 0;
        NumberReport report;
        SubmitPdu::Coding coding = SubmitPdu::Coding::Gsm7Bit;
        int parts = 0; // 0 when nothing was encoded
        QString messageReference; // from "+CMGS: n", one for each part, comma separated
        bool okMissing = false; // "+CMGS: n" came, its "OK" never did
        QDateTime startedAt, verdictAt;
        bool resentAfterRestart = false; // the attempt was under way when the program stopped
        // The parts this attempt sent that await a status report.
        QList<SendQueue::AwaitedPart> awaited;
    };

    explicit SmsSender(const PortMap& ports, QObject* parent = nullptr);
    ~SmsSender() override;

    // Commands, setters and the state below may be used from any thread:
    // commands run on the sender's own thread, and the state is what the
    // sender last published, as values.
    void setAnswerLimits(const AnswerLimits& limits);
    void setRetryDelay(int ms);
    // The sender's own pauses: before each attempt (kPausesBeforeAttempt
    // times) and after it, before the next number.
    struct Pauses {
        int beforeAttemptMs = kPauseBeforeAttemptMs;
        int betweenNumbersMs = kPauseBetweenNumbersMs;
    };
    void setPauses(const Pauses& pauses);

    void enqueue(const Alert& alert);
    // Alerts read back from the journal at start, before any new one: each
    // with its numbers as they were kept. Then the reports still awaited.
    void resume(const QList<SendQueue::KeptAlert>& alerts, const QList<SendQueue::AwaitedPart>& awaited);
    // The alarm was acknowledged: its calls are dropped (one ringing hangs
    // up), and its escalation SMS not yet started are withdrawn. Returns
    // each withdrawal's record for the caller to keep with the
    // acknowledgement. On the sender's own thread.
    QList<AttemptRecord> alarmAcknowledged(const QString& alarmKey);
    // A test message to one number. It waits while any alert has something
    // left to send, one queued after it included.
    void enqueueTest(const QString& number, const QString& text);
    // A message of the station's own (an answer to a phone) to one number,
    // sent and shown as a test message is, under caption.
    void enqueueNotice(const QString& number, const QString& text, const QString& caption);

    ModemStatus modemStatus() const;
    void setCheckInterval(int ms);
    // Set before the sender starts, from its thread's owner.
    void setIncomingKeeper(IncomingKeeper keeper);
    // Waits, at most a short while, until the journal holds every record
    // handed to it: called before an attempt's first byte and before its
    // message goes, so that the alert, and the mark that its message may
    // have left, are on disk first. Set before the sender starts.
    void setJournalWait(std::function<void()> wait) { m_journalWait = std::move(wait); }
    void setListInterval(int ms);
    void setProbeInterval(int ms);

    // Alerts queued or being sent, retries still due included.
    bool isBusy() const;
    // The alert being sent, else the oldest one not finished, else the last
    // one finished; null before the first alert.
    std::optional<AlertRun> shownRun() const;
    // Alerts not finished other than the shown one, oldest first.
    QList<Alert> waitingAlerts() const;
    Activity activity() const;
    // Time left of the current wait: the modem's answer limit or the retry wait.
    int msLeft() const;
    // Numbers whose last attempt never reached the network, waiting for the modem.
    int waitingForModem() const;

    // Before the program ends: a modem left in text entry is sent back to
    // commands, and nothing more is written.
    void shutdown();
    // The first step of a clean stop: no attempt starts any more, an attempt
    // that has spoken to the modem gets its answer (within its limits) and
    // is recorded, then the sender shuts down. stopped() tells when, from
    // any thread.
    void stopAfterAttempt();
    bool stopped() const;

public Q_SLOTS:
    // A readiness check now, or as soon as nothing is to be sent.
    void checkModem();

Q_SIGNALS:
    // After every readiness check; previous is what the check before found.
    void modemChecked(const ModemStatus& status, const ModemStatus& previous);
    // An attempt is about to send its first byte to the modem: from here on
    // its message may leave.
    void attemptStarting(const Alert& alert, int index, int attempt);
    // A part of a message in several was taken, and another follows: a
    // restart sends only the parts not taken, under the same reference.
    void partSent(const Alert& alert, int index, const NumberReport& number);
    // Comes before changed(), so that what the view shows is already recorded.
    void attemptRecorded(const SmsSender::AttemptRecord& record);
    void changed();
    void alertFinished(const SmsSender::AlertRun& run);
    // A status report matched to the part it is about; the parts of alerts
    // still queued also show it in shownRun(). Reports that match no part
    // awaiting one are left.
    void deliveryMatched(const SendQueue::DeliveryMatch& match);
    void callRecorded(const SmsSender::CallRecord& record);
    // A notice of the station's own is queued: before the sender has it,
    // so that a direct connection keeps it first.
    void noticeQueued(const Alert& notice);
    // A step of the modem's reset: its port reopened, the modem restarted;
    // step says which and how many since it last worked.
    void modemRecovering(const QString& step, const QString& modemWords);

private:
    enum class State { Idle, PauseBeforeAttempt, WakeUp, PduMode, Prompt, Submit, PauseAfterAttempt,
                       CheckAt, CheckErrorMode, CheckPin, CheckRegistration, CheckSignal, CheckServiceCentre,
                       CheckStorageOffered,
                       CheckStorage, CheckReportsOffered, CheckReportsOn, CheckService, Acknowledge, ReadStored,
                       DeleteStored, ListStored, SelectStorage, Dial, Ringing, HangUp, HangUpPlain, Probe, RestartOffered, Restart,
                       AwaitRegistration, RegistrationPoll, Drain, ShutDown };
    using AttemptEnd = SendQueue::AttemptEnd;
    // Brings a modem in text entry back to commands.
    static constexpr char kEscape = 27;

    // What the sender shows to other threads, published at every change.
    struct Shown {
        std::optional<AlertRun> run;
        QList<Alert> waiting;
        bool busy = false;
        Activity activity = Activity::Idle;
        QDeadlineTimer waitEnds;
        ModemStatus status;
        int waitingForModem = 0;
        bool stopped = false;
    };
    void enter(State state);
    bool attempting() const;
    bool checking() const;
    bool readingReports() const;
    bool calling() const;
    bool recovering() const;
    Activity activityNow() const;
    void publish();
    int msLeftNow() const;
    qint64 now() const { return m_clock.elapsed(); }

    // What comes next.
    void scheduleNext();
    void startNext();
    bool startFirstAttempt();
    bool startDueRetry();
    bool startDueCheck();
    void waitForModem();
    bool startAcknowledgement();
    bool startAnnouncedRead();
    bool startReportWork();

    // A modem that keeps failing.
    void countFault();
    void modemWorked();
    bool startRecoveryStep();
    void takeRecoveryAnswer(const ModemExchange::Answer& answer);
    void pollRegistration();
    void showRecovery(const QString& step);

    // Calls.
    void queueCall(const AlertRun& run, int index);
    bool startCall();
    void takeCallAnswer(const ModemExchange::Answer& answer);
    void hangUpNow();
    void endCallSoon();
    void finishCall();

    // A message of the station's own: a test, or a notice.
    void enqueueOwn(const QString& number, const QString& text, const QString& room, const QString& name,
                    bool notice);

    // An attempt.
    void startAttempt(const SendQueue::Pick& pick);
    void awaitPartsOfTheStoppedAttempt(const AlertRun& run, int index, NumberReport& n);
    void pauseBeforeAttemptDone();
    void sendWakeUp();
    void sendPduMode();
    void sendCommand();
    void sendPdu();
    void takeAttemptAnswer(const ModemExchange::Answer& answer);
    void takeReceipt(const ModemExchange::Answer& answer);
    void finishAttempt(AttemptEnd end, const QString& modemWords);
    void record(const AlertRun& run, int index, bool okMissing = false);
    AttemptRecord attemptRecord(const AlertRun& run, int index, bool okMissing = false) const;

    // A readiness check.
    void takeCheckAnswer(const ModemExchange::Answer& answer);
    void finishCheck(ModemStatus::State state);
    void seeModem(ModemStatus::State state, const QString& words);

    // Status reports.
    void takeStatusReport(const QString& pdu);
    void takeStoredAnnouncement(const QString& storage, int index);
    void takeReportWorkAnswer(const ModemExchange::Answer& answer);
    // A PDU read from the modem's storage; true when the modem's copy may go.
    bool takeStoredPdu(int status, const QString& pdu);
    void keepEarlyReport(const StatusReport& report);
    void takeEarlyReports(const SendQueue::AwaitedPart& part);

    void openModemLine();
    void exchange(State state, const QString& command, QTimer* timer, int limitMs, bool prompt = false,
                  ModemExchange::Limit limit = ModemExchange::Limit::WholeAnswer);
    void exchangeBytes(State state, const QByteArray& bytes, const QString& echo, QTimer* timer, int limitMs,
                       bool prompt = false, ModemExchange::Limit limit = ModemExchange::Limit::WholeAnswer);
    void takeAnswer(const ModemExchange::Answer& answer);

    SerialLine* m_line = nullptr;
    ModemExchange* m_exchange = nullptr;
    AnswerLimits m_limits;
    Pauses m_pauses;
    SendQueue m_queue;
    QElapsedTimer m_clock;
    State m_state = State::Idle;

    // The attempt under way.
    SubmitPdu::Message m_message;
    int m_part = 0;
    int m_pauseStep = 0;
    bool m_okMissing = false; // the receipt of a part came without its OK
    QDateTime m_attemptStartedAt;
    QList<SendQueue::AwaitedPart> m_awaitedThisAttempt;
    QList<SendQueue::DeliveryMatch> m_reportsAfterAttempt; // reports of its parts that came during it
    // Reports that matched no part yet: their receipt may not be read yet.
    struct EarlyReport {
        StatusReport report;
        qint64 atMs = 0;
    };
    static constexpr int kMostEarlyReports = 50;
    static constexpr int kEarlyReportMs = 10 * 60 * 1000;
    QList<EarlyReport> m_earlyReports;

    // What the sender knows of the modem.
    ModemStatus m_status;
    bool m_wakeUpNeeded = true; // escape and "AT" before the next attempt
    // An attempt was under way when the program stopped: the modem may
    // still answer it, until its answer limit has passed since it began.
    // Until then, or until that answer came, nothing else is asked of the
    // modem, so that no exchange takes an answer of the run before.
    qint64 m_oldAnswerDueUntilMs = 0; // 0: none is due
    bool m_oldAnswerSeen = false;
    static constexpr int kDrainPauseMs = 1000;
    bool startDrain();
    void takeDrainAnswer(const ModemExchange::Answer& answer);
    QString m_tracedAlarmKey;   // an alarm whose first attempt this is, for the alarm trace
    bool m_checkWanted = false;
    bool m_checkAbandoned = false; // an alert came during the check
    QStringList m_checkWords;
    bool m_checkRoaming = false;
    int m_checkSignal = -1;
    QString m_checkCentre;
    // The last messages' ends, for a network that refuses them all.
    struct SendEnd {
        QString numberKey;
        bool refused = false;
    };
    QList<SendEnd> m_lastEnds;
    void judgeNetwork(const QString& number, AttemptEnd end, const QString& modemWords);
    // Status reports: passed on by the modem once the check set it up.
    bool m_reportsOn = false;
    bool m_reportAckNeeded = false;
    int m_acksDue = 0; // "+CDS" reports not yet acknowledged
    // Stored reports and messages: announced ones to read, read ones to delete.
    // Each by the storage the modem named ("SM", "ME", "SR"; empty: the one
    // the check chose) and its index there.
    struct StoredMessage {
        QString storage;
        int index = 0;
        bool operator==(const StoredMessage& other) const
        {
            return storage == other.storage && index == other.index;
        }
    };
    QList<StoredMessage> m_storedToRead;
    QList<StoredMessage> m_storedToDelete;
    // The storage the check chose for reading ("AT+CPMS"; empty when it
    // chose none), and the one the modem reads from now: a report announced
    // in another storage is read there, and the listing goes back.
    QString m_chosenStorage;
    QString m_readStorage;
    QString m_storageAsked; // by the selection under way, or the check
    bool startStorageSelection(const StoredMessage& next);
    bool readsFrom(const QString& storage) const;
    QString storageOf(const StoredMessage& message) const;
    bool m_listWanted = false;
    IncomingKeeper m_keepIncoming;
    std::function<void()> m_journalWait;
    // Calls to make, and the one under way.
    QList<CallRecord> m_calls;
    std::optional<CallRecord> m_call;
    bool m_callEndWanted = false; // hang up as soon as the dial is answered
    int m_nextTestId = 0;
    bool m_stopping = false;
    qint64 m_lastProbeMs = 0;
    int m_probeEveryMs = kProbeEveryMs;
    ModemRecovery m_recovery;
    ModemRecovery::Step m_stepDue = ModemRecovery::Step::None;
    bool m_recordThisStep = true; // the step under way goes into the history
    qint64 m_registrationEndsMs = 0;

    mutable QMutex m_shownMutex;
    Shown m_shown; // guarded by m_shownMutex

    QTimer* m_pauseBeforeTimers[kPausesBeforeAttempt] = {};
    QTimer* m_answerTimers[3] = {};
    QTimer* m_pauseTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    QTimer* m_checkTimer = nullptr;
    QTimer* m_listTimer = nullptr;
    QTimer* m_ringTimer = nullptr;
    QTimer* m_registrationTimer = nullptr;
};

#pragma once

#include "platform/port_map.h"
#include "sms/encode/alert.h"
#include "sms/encode/status_report.h"
#include "sms/encode/submit_pdu.h"
#include "sms/modem/modem_exchange.h"
#include "sms/modem/modem_status.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMutex>
#include <optional>
#include <QList>
#include <QObject>

class QTimer;
class SerialLine;

// Sends the alerts through the GSM modem on serial port 2, which it owns for
// the whole life of the program. Alerts are taken in arrival order; each
// accepted number gets the alert's message with the modem dialogue ("At+cmgf=0",
// then per part "AT+CMGS=" and the PDU), 500 ms apart. A number the network
// refused (ERROR, +CMS ERROR) is tried again, at most kMostAttempts times in
// all, no sooner than kRetryDelayMs after its failure and only after the
// first attempts of every queued alert. An attempt that never reached the
// network (no answer, the line gone, no SIM, not registered) does not count:
// its number waits for the modem, which is tried again after 10 s, then after
// twice as long each time up to 2 minutes, for as long as the program runs. A
// message in several parts sends again only the parts not taken. Each
// message asks for a status report when the modem passes them on, and the
// reports that come are matched to their numbers. A queued alert starts by
// itself when the one before it ends: nobody needs to be at the station.
// While nothing is to be sent it checks every few minutes that the modem
// could send (readiness check, which also sets up the status reports); an
// alert waits for a check no longer than the one exchange under way. It
// lives on the alarm thread; the SMS window only shows what it publishes.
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
    static constexpr int kPauseBetweenNumbersMs = 500;
    static constexpr int kRetryDelayMs = 10000;
    // The longest wait between tries of a modem that is away.
    static constexpr int kMostModemWaitMs = 2 * 60 * 1000;
    static constexpr int kMostAttempts = 3;
    static constexpr int kCheckCommandMs = 5000;
    static constexpr int kCheckIntervalMs = 5 * 60 * 1000;

    // Unused: a test message or an escalation has one number only.
    // ModemWaiting: the last attempt never reached the network.
    enum class NumberState { Waiting, Sending, RetryWaiting, ModemWaiting, Sent, NotSent, NoNumber,
                             WrongNumber, Unused };
    // What the status reports said: NotAsked when the modem passes none on.
    enum class Delivery { NotAsked, Pending, Delivered, Failed };

    struct PartProgress {
        bool sent = false;
        QString reference; // "+CMGS: n"
        Delivery delivery = Delivery::NotAsked;
        QDateTime deliveredAt;
    };

    struct NumberReport {
        QString number;
        NumberState state = NumberState::Waiting;
        int attempt = 0;      // attempts made or under way, each one kept in the history
        int networkTries = 0; // those the network answered: the ones that count
        QString modemWords; // the modem's answer to the latest attempt
        QString lineError;  // why the modem line could not be used, if it could not
        qint64 retryAtMs = 0;
        // The message as encoded for the first attempt, and how far each of
        // its parts got: a retry sends only what is not sent, as it was.
        SubmitPdu::Message message;
        bool reportAsked = false; // the message asks the network for status reports
        QVector<PartProgress> parts;

        bool isFinal() const;
        Delivery delivery() const;     // of the message as a whole
        QDateTime deliveredAt() const; // when its last part was delivered
        QStringList references() const;
    };

    struct AlertRun {
        Alert alert;
        NumberReport numbers[Alert::kNumberCount];

        bool isFinished() const;
        int notSentCount() const;
        // Every number that should get the message was sent: none refused,
        // none malformed, and at least one sent.
        bool reachedEveryone() const;
        bool hasNumberToSend() const;
    };

    enum class Activity { Idle, Encoding, AwaitingModem, Pausing, AwaitingRetry, Checking, ModemAway,
                          ReadingReports };

    // One number's attempt as it ended, or its rejection (attempt 0).
    struct AttemptRecord {
        Alert alert;
        int index = 0;
        NumberReport report;
        SubmitPdu::Coding coding = SubmitPdu::Coding::Gsm7Bit;
        int parts = 0; // 0 when nothing was encoded
        QString messageReference; // from "+CMGS: n", one for each part, comma separated
        bool reportAsked = false;
        bool okMissing = false; // "+CMGS: n" came, its "OK" never did
        QDateTime startedAt, verdictAt;
    };

    explicit SmsSender(const PortMap& ports, QObject* parent = nullptr);
    ~SmsSender() override;

    // Commands, setters and the state below may be used from any thread:
    // commands run on the sender's own thread, and the state is what the
    // sender last published, as values.
    void setAnswerLimits(const AnswerLimits& limits);
    void setRetryDelay(int ms);

    void enqueue(const Alert& alert);
    // A test message to one number, sent after every alert queued before or after it.
    void enqueueTest(const QString& number, const QString& text);

    ModemStatus modemStatus() const;
    void setCheckInterval(int ms);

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

public Q_SLOTS:
    // A readiness check now, or as soon as nothing is to be sent.
    void checkModem();

Q_SIGNALS:
    // After every readiness check; previous is what the check before found.
    void modemChecked(const ModemStatus& status, const ModemStatus& previous);
    // Comes before changed(), so that what the view shows is already recorded.
    void attemptRecorded(const SmsSender::AttemptRecord& record);
    void changed();
    void alertFinished(const SmsSender::AlertRun& run);
    // Every status report read from the modem, for the history to match;
    // those of messages of this run also show in shownRun().
    void statusReportRead(const StatusReport& report);

private:
    enum class Step { WakeUp, PduMode, Prompt, Submit, CheckAt, CheckPin, CheckRegistration, CheckSignal,
                      CheckReportsOffered, CheckReportsOn, CheckService, Acknowledge, ReadStored,
                      DeleteStored };
    enum class AttemptEnd { Sent, Refused, ModemAway };

    // What the sender shows to other threads, published at every change.
    struct Shown {
        std::optional<AlertRun> run;
        QList<Alert> waiting;
        bool busy = false;
        Activity activity = Activity::Idle;
        QDeadlineTimer waitEnds;
        ModemStatus status;
        int waitingForModem = 0;
    };
    void publish();
    bool busyNow() const;
    const AlertRun* shownRunNow() const;
    QList<Alert> waitingNow() const;
    int msLeftNow() const;

    AlertRun* runOf(int alertId);
    void prune();
    void scheduleNext();
    bool startFirstAttempt();
    bool startDueRetry();
    void startAttempt(AlertRun& run, int index);
    void pauseBeforeAttemptDone();
    void openModemLine();
    void exchange(Step step, const QString& command, QTimer* timer, int limitMs, bool prompt = false);
    void sendWakeUp();
    void sendPduMode();
    bool startDueCheck();
    void takeCheckAnswer(const ModemExchange::Answer& answer);
    void finishCheck(ModemStatus::State state);
    void sendCommand();
    void sendPdu();
    void takeAnswer(const ModemExchange::Answer& answer);
    void finishAttempt(AttemptEnd end, const QString& modemWords);
    void modemAnswered();
    void modemWentAway();
    void seeModem(ModemStatus::State state, const QString& words);
    bool modemAwayNow() const;
    bool betweenExchanges() const;
    void setActivity(Activity activity);
    void record(const AlertRun& run, int index, bool okMissing = false);
    void takeStatusReport(const QString& pdu);
    void takeStoredReport(int index);
    bool startReportWork();
    void takeReportWorkAnswer(const ModemExchange::Answer& answer);
    int modemWaitingNow() const;

    SerialLine* m_line = nullptr;
    ModemExchange* m_exchange = nullptr;
    AnswerLimits m_limits;
    int m_retryDelayMs = kRetryDelayMs;
    QList<AlertRun> m_runs;
    QElapsedTimer m_clock;

    // The attempt under way.
    int m_alertId = 0;
    int m_number = -1;
    Step m_step = Step::PduMode;
    SubmitPdu::Message m_message;
    int m_part = 0;
    int m_pauseStep = 0;
    bool m_okMissing = false; // the receipt of the part under way came without its OK
    bool m_textEntryPossible = false;
    bool m_wakeUpNeeded = true; // escape and "AT" before the next attempt
    bool m_checking = false;
    bool m_checkWanted = false;
    bool m_checkAbandoned = false;
    QStringList m_checkWords;
    bool m_checkRoaming = false;
    int m_checkSignal = -1;
    ModemStatus m_status;
    // A modem that did not answer is left alone until m_modemRetryAtMs.
    bool m_modemAway = false;
    qint64 m_modemRetryAtMs = 0;
    int m_modemWaitMs = kRetryDelayMs;
    // Status reports: passed on by the modem once the check set it up.
    bool m_reportsOn = false;
    bool m_reportAckNeeded = false;
    int m_acksDue = 0; // "+CDS" reports not yet acknowledged
    QList<int> m_storedReports; // "+CDSI" indexes to read and delete
    bool m_reportWork = false;
    int m_nextTestId = 0;
    QDateTime m_attemptStartedAt;
    bool m_shutDown = false;
    Activity m_activity = Activity::Idle;

    mutable QMutex m_shownMutex;
    Shown m_shown; // guarded by m_shownMutex

    QTimer* m_pauseBeforeTimers[3] = {};
    QTimer* m_answerTimers[3] = {};
    QTimer* m_pauseTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    QTimer* m_checkTimer = nullptr;
};

#pragma once

#include "platform/port_map.h"
#include "sms/encode/alert.h"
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
// then per part "AT+CMGS=" and the PDU), 500 ms apart. A number that was not
// sent is tried again, at most twice more, no sooner than kRetryDelayMs after
// its failure and only after the first attempts of every queued alert. A queued
// alert starts by itself when the one before it ends: nobody needs to be at
// the station. While nothing is to be sent it checks every few minutes that
// the modem could send (readiness check); an alert waits for a check no longer
// than the one exchange under way. It lives on the alarm thread; the SMS
// window only shows what it publishes.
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

    static constexpr int kEncoderStageMs = 200;
    static constexpr int kPauseBetweenNumbersMs = 500;
    static constexpr int kRetryDelayMs = 10000;
    static constexpr int kMostAttempts = 3;
    static constexpr int kCheckCommandMs = 5000;
    static constexpr int kCheckIntervalMs = 5 * 60 * 1000;

    // Unused: a test message has one number only.
    enum class NumberState { Waiting, Sending, RetryWaiting, Sent, NotSent, NoNumber, WrongNumber, Unused };

    struct NumberReport {
        QString number;
        NumberState state = NumberState::Waiting;
        int attempt = 0; // attempts made or under way
        QString modemWords; // the modem's answer to the latest attempt
        QString lineError;  // why the modem line could not be used, if it could not
        qint64 retryAtMs = 0;

        bool isFinal() const;
    };

    struct AlertRun {
        Alert alert;
        NumberReport numbers[Alert::kNumberCount];

        bool isFinished() const;
        int notSentCount() const;
    };

    enum class Activity { Idle, Encoding, AwaitingModem, Pausing, AwaitingRetry, Checking };

    // One number's attempt as it ended, or its rejection (attempt 0).
    struct AttemptRecord {
        Alert alert;
        int index = 0;
        NumberReport report;
        SubmitPdu::Coding coding = SubmitPdu::Coding::Gsm7Bit;
        int parts = 0; // 0 when nothing was encoded
        QString messageReference; // from "+CMGS: n"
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

private:
    enum class Step { WakeUp, PduMode, Prompt, Submit, CheckAt, CheckPin, CheckRegistration, CheckSignal };

    // What the sender shows to other threads, published at every change.
    struct Shown {
        std::optional<AlertRun> run;
        QList<Alert> waiting;
        bool busy = false;
        Activity activity = Activity::Idle;
        QDeadlineTimer waitEnds;
        ModemStatus status;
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
    void encoderStageDone();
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
    void finishAttempt(bool sent, const QString& modemWords);
    void setActivity(Activity activity);
    void record(const AlertRun& run, int index, const QString& modemWords);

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
    int m_encoderStage = 0;
    bool m_textEntryPossible = false;
    bool m_wakeUpNeeded = true; // escape and "AT" before the next attempt
    bool m_checking = false;
    bool m_checkWanted = false;
    bool m_checkAbandoned = false;
    QStringList m_checkWords;
    bool m_checkRoaming = false;
    int m_checkSignal = -1;
    ModemStatus m_status;
    int m_nextTestId = 0;
    QDateTime m_attemptStartedAt;
    bool m_shutDown = false;
    Activity m_activity = Activity::Idle;

    mutable QMutex m_shownMutex;
    Shown m_shown; // guarded by m_shownMutex

    QTimer* m_encoderTimers[3] = {};
    QTimer* m_answerTimers[3] = {};
    QTimer* m_pauseTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    QTimer* m_checkTimer = nullptr;
};

#pragma once

#include "serial/port_map.h"
#include "core/alert.h"
#include "core/send_queue.h"
#include "modem/duty_call.h"
#include "modem/modem_channel.h"
#include "modem/modem_inbox.h"
#include "modem/modem_reset.h"
#include "modem/modem_status.h"
#include "modem/old_answer_drain.h"
#include "modem/readiness_check.h"
#include "modem/send_attempt.h"
#include "modem/sender_activity.h"
#include "modem/sender_records.h"

#include <QDeadlineTimer>
#include <functional>
#include <QMutex>
#include <optional>
#include <QList>
#include <QObject>

class QTimer;

// Sends the alerts through the GSM modem on serial port 2, which it owns for
// the whole life of the program. What goes next, and what an attempt's end
// means, is SendQueue's policy; the modem's line is the ModemChannel, and
// each kind of work on it is a job with its own states: an attempt
// (SendAttempt), the readiness check and the probe while the modem is away
// (ReadinessCheck), the stored reports and messages (ModemInbox), a duty
// call (DutyCall), a reset (ModemReset), and after a start that resumed an
// attempt under way, the drain of the old run's answer (OldAnswerDrain).
// This class keeps only the order in which they run, and what the windows
// see of it. A queued alert starts by itself when the one before it ends:
// nobody needs to be at the station. It lives on the alarm thread; the SMS
// window only shows what it publishes.
//
// Whenever the modem is free, startNext() takes the first job that applies:
//
//   the drain (nothing else before it is over)
//   a reset step due (a modem that keeps failing)
//   while the modem is away: the check (the menu's runs at once), else a
//     probe every few seconds; nothing else
//   the acknowledgement the modem waits for ("AT+CNMA")
//   a message the modem announced (a reply may withdraw an escalation)
//   a first attempt (SendQueue::nextFirstAttempt)
//   a stored report or message to delete, or a listing due
//   a retry that is due (SendQueue::dueRetry)
//   a duty call
//   a readiness check wanted
//   else idle, until something comes or a timer is due.
//
// A new alert, an acknowledgement or an announced message is more urgent
// than what runs: each job is told (ModemJob::urgentWaiting), so that a
// check ends after its exchange under way and a call hangs up.
//
//   shutdown(): every job abandoned, the line closed, for good.
class SmsSender : public QObject {
    Q_OBJECT
public:
    using AnswerLimits = SendAttempt::AnswerLimits;
    using Pauses = SendAttempt::Pauses;

    static constexpr int kPauseBeforeAttemptMs = SendAttempt::kPauseBeforeAttemptMs;
    static constexpr int kPausesBeforeAttempt = SendAttempt::kPausesBeforeAttempt;
    static constexpr int kPauseBetweenNumbersMs = SendAttempt::kPauseBetweenNumbersMs;
    static constexpr int kRetryDelayMs = SendQueue::kRetryDelayMs;
    static constexpr int kMostModemWaitMs = SendQueue::kMostModemWaitMs;
    static constexpr int kMostAttempts = SendQueue::kMostAttempts;
    static constexpr int kCheckCommandMs = ReadinessCheck::kCommandMs;
    static constexpr int kCheckIntervalMs = ReadinessCheck::kIntervalMs;
    static constexpr int kListIntervalMs = ModemInbox::kListIntervalMs;
    static constexpr int kProbeEveryMs = ReadinessCheck::kProbeEveryMs;

    using IncomingKeeper = ModemInbox::Keeper;

    using NumberState = ::NumberState;
    using Delivery = ::Delivery;
    using PartProgress = ::PartProgress;
    using NumberReport = ::NumberReport;
    using AlertRun = ::AlertRun;
    using Activity = SenderActivity;
    using CallRecord = ::CallRecord;
    using AttemptRecord = ::AttemptRecord;

    explicit SmsSender(const PortMap& ports, QObject* parent = nullptr);
    ~SmsSender() override;

    // Commands, setters and the state below may be used from any thread:
    // commands run on the sender's own thread, and the state is what the
    // sender last published, as values.
    void setAnswerLimits(const AnswerLimits& limits);
    void setRetryDelay(int ms);
    // The sender's own pauses: before each attempt (kPausesBeforeAttempt
    // times) and after it, before the next number.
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
    // The modem's port is open (whatever the modem on it answers).
    bool isLineOpen() const;
    void setCheckInterval(int ms);
    // Set before the sender starts, from its thread's owner.
    void setIncomingKeeper(IncomingKeeper keeper);
    // Waits, at most a short while, until the journal holds every record
    // handed to it: called before an attempt's first byte and before its
    // message goes, so that the alert, and the mark that its message may
    // have left, are on disk first. Set before the sender starts.
    void setJournalWait(std::function<void()> wait);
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
    // The duty number being called, while the activity is Calling.
    std::optional<CallRecord> shownCall() const;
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
    // What the sender shows to other threads, published at every change.
    struct Shown {
        std::optional<AlertRun> run;
        QList<Alert> waiting;
        bool busy = false;
        Activity activity = Activity::Idle;
        QDeadlineTimer waitEnds;
        ModemStatus status;
        int waitingForModem = 0;
        bool lineOpen = false;
        bool stopped = false;
        std::optional<CallRecord> call; // while it dials or rings
    };
    QList<ModemJob*> jobs() const;
    void connectJob(ModemJob* job);
    // Starts job by start; true when it holds the modem (or, for the drain,
    // keeps it for itself).
    bool runs(ModemJob& job, const std::function<bool()>& start);
    void urgentWaiting();
    Activity activityNow() const;
    void publish();
    void showChange();
    int msLeftNow() const;
    qint64 now() const { return m_channel->now(); }

    void scheduleNext();
    void startNext();
    bool waitForModem();
    bool startDueRetry();
    void attemptEnded(const AlertRun& run, int index, SendQueue::AttemptEnd end);
    void enqueueOwn(const QString& number, const QString& text, const QString& room, const QString& name,
                    bool notice);

    SendQueue m_queue;
    ModemChannel* m_channel = nullptr;
    SendAttempt* m_attempt = nullptr;
    ReadinessCheck* m_check = nullptr;
    ModemInbox* m_inbox = nullptr;
    DutyCall* m_call = nullptr;
    ModemReset* m_reset = nullptr;
    OldAnswerDrain* m_drain = nullptr;
    ModemJob* m_running = nullptr; // the job that holds the modem, if any
    bool m_shutDown = false;
    bool m_stopping = false;
    int m_nextTestId = 0;
    QTimer* m_retryTimer = nullptr; // when the next retry, or the next probe, is due

    mutable QMutex m_shownMutex;
    Shown m_shown; // guarded by m_shownMutex
};

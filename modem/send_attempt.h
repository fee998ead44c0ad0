#pragma once

#include "core/send_queue.h"
#include "modem/modem_job.h"
#include "modem/modem_status.h"
#include "modem/sender_records.h"
#include "pdu/status_report.h"

#include <functional>

class QTimer;

// One number's attempt, as SendQueue picks it: three pauses of 200 ms (the
// station always had them: they space attempts out), the modem woken when
// it may be in text entry, PDU mode, then per part "AT+CMGS=" and the PDU;
// 500 ms after the attempt's end the modem is free again. It records each
// attempt as it ends, and matches the status reports that come to the
// parts that await them, early ones included (a report can come before
// its part's receipt is read). Before the first byte, and again before
// each part may leave, it waits (a short while at most) until the journal
// holds everything handed to it.
//
//   Idle -> PauseBeforeAttempt (3 x 200 ms) -> [WakeUp ->] PduMode
//        -> Prompt -> Submit -> (a part taken, another to send) Prompt ...
//        any end (sent, refused, modem away) -> PauseAfterAttempt -> Idle
class SendAttempt : public ModemJob {
    Q_OBJECT
public:
    using AttemptEnd = SendQueue::AttemptEnd;

    // How long the modem may take for each answer. Real networks take up to
    // about 15 s to take a message.
    struct AnswerLimits {
        int pduModeMs = 5000;
        int promptMs = 10000;
        int submitMs = 60000;
    };
    static constexpr int kPauseBeforeAttemptMs = 200;
    static constexpr int kPausesBeforeAttempt = 3;
    static constexpr int kPauseBetweenNumbersMs = 500;
    struct Pauses {
        int beforeAttemptMs = kPauseBeforeAttemptMs;
        int betweenNumbersMs = kPauseBetweenNumbersMs;
    };

    SendAttempt(ModemChannel& channel, SendQueue& queue, QObject* parent);

    void setAnswerLimits(const AnswerLimits& limits) { m_limits = limits; }
    const AnswerLimits& answerLimits() const { return m_limits; }
    void setPauses(const Pauses& pauses) { m_pauses = pauses; }
    void setJournalWait(std::function<void()> wait) { m_journalWait = std::move(wait); }

    bool startFirst();
    // A retry that is due; else false, and when the next one is (0: none).
    bool startDueRetry(qint64* dueAtMs);
    // Whether the modem has heard of the attempt under way: its answer is
    // awaited before the program may stop.
    bool modemSpokenTo() const;

    // A status report the modem passed on or stored, as hexadecimal text.
    void takeStatusReport(const QString& pdu);
    // The record of one number as it stands now (a withdrawal's).
    AttemptRecord recordOf(const AlertRun& run, int index, bool okMissing = false) const;
    void record(const AlertRun& run, int index) { Q_EMIT attemptRecorded(recordOf(run, index)); }

    bool isActive() const override { return m_state != State::Idle; }
    void take(const ModemExchange::Answer& answer) override;
    SenderActivity activity() const override;
    void abandon() override;

Q_SIGNALS:
    void attemptStarting(const Alert& alert, int index, int attempt);
    void partSent(const Alert& alert, int index, const NumberReport& number);
    void attemptRecorded(const AttemptRecord& record);
    void deliveryMatched(const SendQueue::DeliveryMatch& match);
    void alertFinished(const AlertRun& run);
    // The attempt ended; the modem is free once the pause after it is over.
    void attemptEnded(const AlertRun& run, int index, SendQueue::AttemptEnd end);
    // What the queue shows changed outside an attempt's states (a report).
    void queueChanged();
    // The modem needs checking: back after a wait, or a refusal to explain.
    void checkWanted();

private:
    enum class State { Idle, PauseBeforeAttempt, WakeUp, PduMode, Prompt, Submit, PauseAfterAttempt };
    void enter(State state);
    void start(const SendQueue::Pick& pick);
    void awaitPartsOfTheStoppedAttempt(const AlertRun& run, int index, NumberReport& n);
    void pauseBeforeAttemptDone();
    void askPduMode();
    void askToSend();
    void sendPdu();
    void takeReceipt(const ModemExchange::Answer& answer);
    void finish(AttemptEnd end, const QString& modemWords);
    void judgeNetwork(const QString& number, AttemptEnd end, const QString& modemWords);
    void seeModem(ModemStatus::State state, const QString& words);
    void keepEarlyReport(const StatusReport& report);
    void takeEarlyReports(const SendQueue::AwaitedPart& part);

    SendQueue& m_queue;
    AnswerLimits m_limits;
    Pauses m_pauses;
    std::function<void()> m_journalWait;
    State m_state = State::Idle;

    SubmitPdu::Message m_message;
    int m_part = 0;
    int m_pauseStep = 0;
    bool m_okMissing = false; // the receipt of a part came without its OK
    QDateTime m_startedAt;
    QString m_tracedAlarmKey; // an alarm whose first attempt this is, for the alarm trace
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
    // The last messages' ends, for a network that refuses them all.
    struct SendEnd {
        QString numberKey;
        bool refused = false;
    };
    QList<SendEnd> m_lastEnds;

    QTimer* m_pauseBeforeTimers[kPausesBeforeAttempt] = {};
    QTimer* m_pauseAfterTimer = nullptr;
};

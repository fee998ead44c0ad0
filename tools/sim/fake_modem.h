#pragma once

#include "deliver_pdu_builder.h"
#include "pdu_decoder.h"
#include "pty_pair.h"

#include <QDateTime>
#include <QMap>
#include <optional>
#include <QObject>
#include <QStringList>
#include <QVector>

class QSocketNotifier;

// A GSM modem in PDU mode at the far end of a pseudo-terminal: it echoes what
// it receives, answers "AT+CMGF=0" with OK, "AT+CMGS=n" with the "> " prompt
// and a PDU ended by Ctrl-Z with "+CMGS: mr" and OK after a delay. Each answer
// can be made to fail for tests. When set up with "AT+CNMI", it passes on a
// status report for each message that asked for one, at once ("+CDS") or
// stored ("+CDSI", read with "AT+CMGR" and deleted with "AT+CMGD"). Messages
// that phones send it (receiveSms) go to its storage and are announced
// ("+CMTI"); "AT+CMGL=4" lists the storage. A full storage takes nothing:
// the network keeps what comes until a deletion makes room.
class FakeModem : public QObject {
    Q_OBJECT
public:
    enum class SubmitAnswer { Ok, Error, CmsError, None, ReceiptWithoutOk };
    // What "AT+CNMI=?" offers for status reports: none, or only one way.
    enum class Reports { Off, Direct, Stored };

    struct Behaviour {
        bool echo = true;
        bool acceptPduMode = true;
        bool prompt = true;
        SubmitAnswer submitAnswer = SubmitAnswer::Ok;
        // How many messages get submitAnswer before the modem works again;
        // -1: all of them.
        int failures = -1;
        int okBeforeFailures = 0; // messages taken before the failures begin
        int submitDelayMs = 50;
        bool answers = true;         // false: a dead modem, nothing comes back
        QString pin = "READY";       // "+CPIN: ..."; empty: no SIM (+CME ERROR: 10)
        int registration = 1;        // +CREG: 0,n
        int signal = 18;             // +CSQ: n,99
        QByteArray unsolicited;      // sent before every answer, as modems do
        Reports reports = Reports::Off;
        int deliveryDelayMs = 100;   // from the network's receipt to the report
        bool deliveryFails = false;  // the report says the message could not be delivered
        bool acknowledgementNeeded = false; // "+CSMS: 1": reports wait for "AT+CNMA"
        int fixedReference = -1;     // every message gets this reference, when set
        QByteArray cmsError = "500"; // what follows "+CMS ERROR: ", a number or words
        int storageSize = 20;        // messages and reports the storage holds
        bool announceMessages = true; // false: "+CMTI" is lost, only a listing finds them
        QByteArray dialAnswer = "OK"; // to "ATD": "BUSY", "NO CARRIER" end the call at once
        int dialAnswerDelayMs = 0;    // how long "ATD" takes to answer, as a network setting the call up
        bool deleteRefused = false;   // "AT+CMGD" answers "+CMS ERROR: 321" and keeps the message
        // As a modem still answering a killed program's command: this many
        // "AT+CMGR" get a stray "OK" at once, and their own answer, and
        // every answer after it, 300 ms later.
        int lateReads = 0;
        int listingMsPerMessage = 0;  // a slow line: "AT+CMGL" sends one stored message per this many ms
        // As most modems do: what comes while a message is being sent waits
        // until its answer is out ("AT" then answers after "+CMGS: n").
        bool holdsCommandsWhileSending = false;
        // Where stored status reports go: "SM" with the messages, or the
        // modem's own report storage "SR" (read once "AT+CPMS" selects it).
        QString reportStorage = QStringLiteral("SM");
    };

    struct ReceivedSms {
        QString pdu;
        int announcedLength = 0;
        DecodedSms decoded;
    };

    explicit FakeModem(QObject* parent = nullptr);

    QString devicePath() const { return m_pty.slavePath(); }
    bool isValid() const { return m_pty.isValid(); }

    Behaviour behaviour;

    const QVector<ReceivedSms>& messages() const { return m_messages; }
    // What each number was sent, in order, the parts of a long message
    // joined; only the numbers that begin with prefix.
    QMap<QString, QString> textsByNumber(const QString& prefix = {}) const;
    const QStringList& commands() const { return m_commands; }
    const QByteArray& received() const { return m_received; }
    // Bytes that came while the modem was still working on a message, or
    // still sending a slow listing.
    int bytesWhileBusy() const { return m_bytesWhileBusy; }
    // "AT+CFUN=1,1" received: the modem restarted, its prompt back.
    int restarts() const { return m_restarts; }
    void clearLog();
    // Text the modem sends of its own accord, such as a status report.
    void sendUnsolicited(const QByteArray& text) { answer(text); }
    // A phone's message reaches the modem: one PDU per part, each stored
    // and announced as the station set the modem up.
    void receiveSms(const QString& from, const QString& text, const DeliverPduBuilder::Options& options = {});
    // Fills the storage with other senders' messages, announcing none.
    void fillStorage();
    int storedCount() const { return int(m_stored.size() + m_reportStored.size()); }
    // Voice calls: the numbers dialled ("ATD"), and each hang-up as "NUMBER SECONDS".
    const QStringList& calls() const { return m_calls; }
    const QStringList& hangUps() const { return m_hangUps; }
    // Messages the network keeps until the storage has room.
    int heldByNetwork() const { return int(m_heldByNetwork.size()); }

Q_SIGNALS:
    void smsReceived(const FakeModem::ReceivedSms& sms);
    void bytesReceived();
    void statusReportSent(const QString& number, bool delivered);

private:
    void readLine();
    void takeByte(char byte);
    void runCommand(const QString& command);
    void takePdu(const QString& pdu);
    void answerLate(const QByteArray& text);
    void answer(const QByteArray& text);
    void reportLater(int reference, const QString& recipient);
    void storeIncoming(const QString& pdu, bool announce);
    int store(const QString& pdu, const QString& memory = QStringLiteral("SM")); // its index, or -1 when full
    QByteArray storedLine(const char* command, int index);

    PtyPair m_pty;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
    QByteArray m_line;
    bool m_enteringPdu = false;
    bool m_busy = false;
    int m_announcedLength = 0;
    int m_nextReference = 1;
    int m_reportsRouted = 0; // the <ds> of "AT+CNMI": 0 none, 1 at once, 2 stored
    int m_messagesRouted = 0; // the <mt>: 1 stores and announces
    struct Stored {
        QString pdu;
        int status = 0; // 0 received unread, 1 read
    };
    QMap<int, Stored> m_stored; // reports and messages by index
    QMap<int, Stored> m_reportStored; // "SR": reports, when they go there
    QString m_readStorage = QStringLiteral("SM"); // the first storage "AT+CPMS" chose
    QMap<int, Stored>& readStorage();
    QStringList m_heldByNetwork;
    struct Call {
        QString number;
        QDateTime since;
    };
    std::optional<Call> m_call;
    QStringList m_calls;
    QStringList m_hangUps;
    int m_bytesWhileBusy = 0;
    QByteArray m_heldBytes; // come while sending, with holdsCommandsWhileSending
    int m_restarts = 0;
    int m_lateAnswers = 0; // answers held back for Behaviour::lateReads
    QByteArray m_late;
    QStringList m_commands;
    QVector<ReceivedSms> m_messages;
};

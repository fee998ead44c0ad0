#pragma once

#include "modem/modem_job.h"

#include <QList>
#include <functional>

class QTimer;

// What the modem stores for the station: status reports and messages from
// phones. The modem waits for "AT+CNMA" after each report it passes on
// when it asks for that; what it announces ("+CMTI", "+CDSI") is read, in
// the storage it names; a report read is deleted, and a message read is
// deleted by the listing that follows (a listing pairs each index with its
// PDU, a read's answer does not), once the keeper has it; and the whole
// storage is listed after each check and every few minutes, since an
// announcement can be missed. A report read
// is handed on (reportRead), a message to the keeper.
//
//   Idle -> Acknowledge | ReadStored | DeleteStored | ListStored -> Idle,
//           each after SelectStorage when it is in another storage
class ModemInbox : public ModemJob {
    Q_OBJECT
public:
    static constexpr int kCommandMs = 5000;
    static constexpr int kListIntervalMs = 3 * 60 * 1000;

    // Takes a message the modem stored (its PDU, an SMS-DELIVER), on the
    // sender's thread; true once it is kept, so that the modem's copy may go.
    using Keeper = std::function<bool(const QString& pdu)>;

    ModemInbox(ModemChannel& channel, QObject* parent);
    void setKeeper(Keeper keeper) { m_keep = std::move(keeper); }
    void setListInterval(int ms);

    // A report the modem passed on by itself: one more "AT+CNMA" owed when
    // the modem waits for them.
    void reportPassedOn();
    // A listing as soon as the modem is free, and every few minutes from now.
    void listSoon();

    // What comes first after the exchange under way: the acknowledgement
    // the modem waits for, then a message it announced.
    bool startAcknowledgement();
    bool startAnnouncedRead();
    // Between alerts: a delete, an announced read, or the listing due.
    bool startWork();

    bool isActive() const override { return m_state != State::Idle; }
    void take(const ModemExchange::Answer& answer) override;
    SenderActivity activity() const override { return SenderActivity::ReadingReports; }
    void abandon() override;

Q_SIGNALS:
    // A status report read from the modem's storage, as hexadecimal text.
    void reportRead(const QString& pdu);
    // A message was announced: a reply may end what a call is for.
    void messageAnnounced();

private:
    enum class State { Idle, Acknowledge, ReadStored, DeleteStored, ListStored, SelectStorage };
    // A stored report or message, by the storage the modem named ("SM",
    // "ME", "SR"; empty: the one the check chose) and its index there.
    struct Stored {
        QString storage;
        int index = 0;
        bool operator==(const Stored& other) const { return storage == other.storage && index == other.index; }
    };
    void ask(State state, const QString& command,
             ModemExchange::Limit limit = ModemExchange::Limit::WholeAnswer);
    void takeAnnouncement(const QString& storage, int index);
    bool startSelection(const Stored& next);
    bool readsFrom(const QString& storage) const;
    QString storageOf(const Stored& message) const;
    void takeSelection(const ModemExchange::Answer& answer);
    void takeRead(const ModemExchange::Answer& answer);
    void takeListing(const ModemExchange::Answer& answer);
    // A PDU read from the modem's storage; true when the modem's copy may go.
    bool takeStoredPdu(int status, const QString& pdu);

    State m_state = State::Idle;
    int m_acksDue = 0; // reports passed on and not yet acknowledged
    QList<Stored> m_toRead;
    QList<Stored> m_toDelete;
    QString m_storageAsked; // by the selection under way
    bool m_listWanted = false;
    Keeper m_keep;
    QTimer* m_listTimer = nullptr;
};

#pragma once

#include "core/alarm.h"
#include "modem/modem_status.h"
#include "modem/sms_sender.h"
#include "station/station_roll.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class AlertDesk;
class DatabaseThread;
class SmsSender;
class QTimer;

// What the station tells the duty numbers of itself, one SMS to each, on
// the alarm thread: that it works again after it was stopped for long
// without the quit command (a power cut, a crash), that its modem is back
// after a long absence, and every day at the set time that it works, so
// that silence itself tells. Its heartbeat, in the station's journal every
// kBeatEveryMs, says how long it was stopped. On a shared server the same
// beat goes to the server, where the stations watch each other: the one
// station that wins the claim tells of another that went silent, and of its
// return; the daily and restart notices name the other stations' troubles.
class StationNotices : public QObject {
    Q_OBJECT
public:
    static constexpr int kBeatEveryMs = 30 * 1000;
    static constexpr int kStoppedNoticeSecs = 2 * 60;
    static constexpr int kModemAwayNoticeSecs = 10 * 60;
    // A claim to tell of another station's outage whose notice has not
    // left by then is given up, for a station that can send to take.
    static constexpr int kClaimGiveUpMs = 5 * 60 * 1000;
    static inline const QString kCaption = QString::fromUtf8(QT_TRANSLATE_NOOP("Kestravo", "แจ้งสถานะสถานี")); // shown in the desk's language

    StationNotices(AlertDesk& desk, SmsSender& sender, DatabaseThread& database, QObject* parent = nullptr);

    void setStationName(const QString& name);
    // For tests: the wall clock the notices read, and how often the station
    // beats. From any thread.
    void setClock(std::function<QDateTime()> now);
    void setBeatInterval(int ms);
    void setClaimGiveUpAfter(int ms);
    // Where the station's life is kept (its heartbeat, a clean stop); the
    // journal itself, on this thread, unless told. Set before start().
    using Keeper = std::function<void(const QList<QPair<QString, QString>>& values)>;
    void setKeeper(Keeper keeper) { m_keep = std::move(keeper); }

    // At start, once the journal was read back: tells of a stop that was
    // not the quit command and lasted, then beats.
    void start();
    // The quit command, or a stop signal: the next start tells nothing.
    void stopCleanly();
    // The journal was deleted or replaced while the station ran, and made
    // again: whatever it held before the last commits may be missing, and
    // the duty numbers hear of it.
    void journalRemade();
    // No desk showed a waiting alarm in time: nobody at a screen knows of it.
    void alarmUnseen(const Alarm& alarm);

    // What the sender learnt of the modem.
    void modemChecked(const ModemStatus& status, const ModemStatus& previous);

    // The journal's names for what it keeps of the station's life.
    static inline const QString kBeatName = QStringLiteral("heartbeat");
    static inline const QString kCleanStopName = QStringLiteral("stopped cleanly");

private:
    void keep(const QList<QPair<QString, QString>>& values);
    void beat();
    void tellSilent(const StationBeat& station);
    // A notice of an outage this station claimed left, to one duty number at least.
    void noticeAttempted(const SmsSender::AttemptRecord& record);
    void giveUpClaimsNotTold();
    void tellBack(const StationBeat& station);
    // The other stations' troubles, for a notice; empty when there are none.
    QString othersNote() const;
    void sendDailyTestWhenDue();
    void tell(const QString& text);
    // Told once the duty numbers are known: a new journal keeps none, and
    // the database is read after the start.
    void tellOnceDutyKnown(const QString& text);
    void tellUntold();
    QString clock(const QDateTime& at) const;

    AlertDesk& m_desk;
    SmsSender& m_sender;
    DatabaseThread& m_database;
    QString m_station;
    std::function<QDateTime()> m_now;
    Keeper m_keep;
    QTimer* m_beatTimer = nullptr;
    QTimer* m_untoldTimer = nullptr;
    QStringList m_untold;
    int m_untoldLooks = 0;
    static constexpr int kUntoldLookMs = 1000;
    static constexpr int kUntoldMostLooks = 300;
    QDateTime m_lastBeat;     // the daily test is due when its time lies after this, up to now
    QDateTime m_modemAwaySince; // invalid while the modem is ready
    // Outages this station claimed to tell of, until a notice of each left.
    struct Claim {
        StationBeat silent;
        QString text;
        QElapsedTimer since;
    };
    QList<Claim> m_claims;
    int m_claimGiveUpMs = kClaimGiveUpMs;
    // Outages given up, by StationRoll::outageKey: never claimed again, and
    // given up again at each beat (the server may have been away) until the
    // station beats again.
    QMap<QString, StationBeat> m_givenUp;
};

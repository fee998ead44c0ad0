#include "alarm/station_notices.h"

#include "alarm/alert_desk.h"
#include "modem/sms_sender.h"
#include "station/database_thread.h"
#include "history/station_journal.h"
#include "core/worker_thread.h"

#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>

StationNotices::StationNotices(AlertDesk& desk, SmsSender& sender, DatabaseThread& database, QObject* parent)
    : QObject(parent), m_desk(desk), m_sender(sender), m_database(database),
      m_now([] { return QDateTime::currentDateTime(); })
{
    m_beatTimer = new QTimer(this);
    m_beatTimer->setObjectName(QStringLiteral("Timer_heartbeat"));
    m_beatTimer->setInterval(kBeatEveryMs);
    connect(m_beatTimer, &QTimer::timeout, this, &StationNotices::beat);
    m_untoldTimer = new QTimer(this);
    m_untoldTimer->setInterval(kUntoldLookMs);
    connect(m_untoldTimer, &QTimer::timeout, this, &StationNotices::tellUntold);
    connect(&m_database, &DatabaseThread::stationSilent, this, &StationNotices::tellSilent);
    connect(&m_database, &DatabaseThread::stationBack, this, &StationNotices::tellBack);
    connect(&m_sender, &SmsSender::attemptRecorded, this, &StationNotices::noticeAttempted);
    connect(&desk, &AlertDesk::alarmUnseen, this, &StationNotices::alarmUnseen);
}

void StationNotices::setStationName(const QString& name) { m_station = name; }

void StationNotices::setClock(std::function<QDateTime()> now)
{
    // m_now is read by timer work on this object's thread, so a call from another one is posted
    // there and swaps the clock between two events.
    if (postToOwnThread(this, [this, now] { setClock(now); }))
        return;
    m_now = now;
}

void StationNotices::setBeatInterval(int ms)
{
    if (postToOwnThread(this, [this, ms] { setBeatInterval(ms); }))
        return;
    m_beatTimer->setInterval(ms);
    if (m_beatTimer->isActive())
        m_beatTimer->start();
}

void StationNotices::setClaimGiveUpAfter(int ms)
{
    if (postToOwnThread(this, [this, ms] { setClaimGiveUpAfter(ms); }))
        return;
    m_claimGiveUpMs = ms;
}

QString StationNotices::clock(const QDateTime& at) const
{
    return at.date() == m_now().date() ? at.toString(QStringLiteral("HH:mm"))
                                       : at.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void StationNotices::start()
{
    StationJournal& journal = m_database.journal();
    const QDateTime lastBeat = QDateTime::fromString(journal.values().kept(kBeatName), Qt::ISODate);
    const bool clean = journal.values().kept(kCleanStopName) == QLatin1String("1");
    // Cleared as soon as it was read, so that a crash from here on leaves "0" for the next start
    // to find.
    journal.values().keep(kCleanStopName, QStringLiteral("0"));
    const QDateTime now = m_now();
    // Set before beat() runs, so that a test time already past at this start lies before the last
    // beat and sends nothing.
    m_lastBeat = now;
    if (!journal.setAside().path.isEmpty()) {
        // Whatever the damaged journal held, this station cannot resume it.
        tellOnceDutyKnown(QStringLiteral("สถานี %1: สมุดบันทึกของสถานีเสียหาย เริ่มเล่มใหม่ เวลา %2 "
                            "ข้อความที่ค้างก่อนหน้านี้อาจไม่ได้ส่ง")
                 .arg(m_station, clock(now)));
    }
    // A first run has no valid beat, and a stop of two minutes or less goes untold. A last beat at
    // 10:00:00 and a start at 10:07:30 give 450 s, over 120, told as 450 / 60 = 7 minutes.
    if (lastBeat.isValid() && !clean && lastBeat.secsTo(now) > kStoppedNoticeSecs) {
        tell(QStringLiteral("สถานี %1 เริ่มทำงานใหม่ เวลา %2 หยุดไป %3 นาที มีสัญญาณเตือนค้าง %4")
                 .arg(m_station, clock(now))
                 .arg(lastBeat.secsTo(now) / 60)
                 .arg(m_desk.unacknowledged().size()) +
             othersNote());
    }
    beat();
    m_beatTimer->start();
}

void StationNotices::stopCleanly()
{
    m_beatTimer->stop();
    keep({{kBeatName, m_now().toUTC().toString(Qt::ISODate)}, {kCleanStopName, QStringLiteral("1")}});
}

void StationNotices::alarmUnseen(const Alarm& alarm)
{
    tell(QStringLiteral("สถานี %1: สัญญาณเตือนห้อง %2 ยังไม่มีจอใดแสดง").arg(m_station, alarm.alert.reportedRoom));
}

void StationNotices::journalRemade()
{
    tell(QStringLiteral("สถานี %1: สมุดบันทึกของสถานีถูกลบหรือแทนที่ขณะทำงาน สร้างใหม่แล้ว เวลา %2")
             .arg(m_station, clock(m_now())));
}

void StationNotices::keep(const QList<QPair<QString, QString>>& values)
{
    if (m_keep)
        m_keep(values);
    else
        m_database.journal().values().keep(values);
}

void StationNotices::beat()
{
    const QDateTime now = m_now();
    keep({{kBeatName, now.toUTC().toString(Qt::ISODate)}});
    const ModemStatus modem = m_sender.modemStatus();
    StationBeat own;
    own.name = m_station;
    own.host = QSysInfo::machineHostName();
    own.modem = modem.text();
    own.modemReady = modem.isReady();
    own.signal = modem.signal;
    own.unacknowledged = m_desk.unacknowledged().size();
    // Only a station that can send claims to tell of another's outage: one
    // whose modem is away would keep the duty staff from hearing of it.
    giveUpClaimsNotTold();
    m_desk.shareOpenAlarms();
    m_database.beatOnServer(own, !m_database.dutySettings().numbers.isEmpty() && own.modemReady,
                            m_givenUp.keys());
    sendDailyTestWhenDue();
    m_lastBeat = now;
}

void StationNotices::tellSilent(const StationBeat& station)
{
    const QDateTime since = QDateTime::fromSecsSinceEpoch(station.beatAt);
    const QString text = QStringLiteral("สถานี %1 ไม่ตอบตั้งแต่ %2").arg(station.name, clock(since));
    // The claim is listed, with its time running, before the notice is queued, so that
    // noticeAttempted() can find it by this same text.
    m_claims.append({station, text, {}});
    m_claims.last().since.start();
    tell(text);
}

void StationNotices::noticeAttempted(const SmsSender::AttemptRecord& record)
{
    if (record.alert.kind != Alert::Kind::StationNotice || record.report.state != NumberState::Sent || !record.alert.member)
        return;
    const QString text = record.alert.member->record.message;
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(), [&](const Claim& c) { return c.text == text; }),
                   m_claims.end());
}

// A claim whose notice could not leave in time (the network refuses it,
// the modem went away after the claim) keeps the duty staff from hearing
// of the outage: it is given up, and another station that can send takes
// it. This station's notices stay queued, and may still go: a possible
// duplicate beats a lost notice.
void StationNotices::giveUpClaimsNotTold()
{
    for (auto it = m_claims.begin(); it != m_claims.end();) {
        if (it->since.hasExpired(m_claimGiveUpMs)) {
            m_givenUp.insert(StationRoll::outageKey(it->silent), it->silent);
            it = m_claims.erase(it);
        } else {
            ++it;
        }
    }
    const QList<StationBeat> others = m_database.otherStations();
    for (auto it = m_givenUp.begin(); it != m_givenUp.end();) {
        // The same name with the same last beat is the same outage. A newer beat, or a station
        // gone from the list, ends it, and nothing is left to give up.
        const bool stillSilent = std::any_of(others.begin(), others.end(), [&](const StationBeat& other) {
            return other.name == it->name && other.beatAt == it->beatAt;
        });
        if (!stillSilent) {
            it = m_givenUp.erase(it);
            continue;
        }
        m_database.giveUpOutageClaim(*it, m_station);
        ++it;
    }
}

void StationNotices::tellBack(const StationBeat& station)
{
    tell(QStringLiteral("สถานี %1 กลับมาทำงานแล้ว เวลา %2").arg(station.name, clock(m_now())));
}

QString StationNotices::othersNote() const
{
    QStringList troubles;
    for (const StationBeat& other : m_database.otherStations()) {
        if (other.silent)
            troubles.append(QStringLiteral("สถานี %1 ไม่ตอบ").arg(other.name));
        else if (!other.modemReady)
            troubles.append(QStringLiteral("สถานี %1 โมเด็มไม่พร้อม").arg(other.name));
    }
    return troubles.isEmpty() ? QString() : QStringLiteral(" | ") + troubles.join(QStringLiteral(", "));
}

// Due when the set time of day lies after the last beat, up to now: once a
// day, and not at a start after it.
void StationNotices::sendDailyTestWhenDue()
{
    const QTime at = m_database.dutySettings().testSmsTime;
    if (!at.isValid() || !m_lastBeat.isValid())
        return;
    const QDateTime now = m_now();
    QDateTime due(now.date(), at);
    // Before the set time, the latest due moment was yesterday's. This catches a time just before
    // midnight: set to 23:59:50, with a last beat at 23:59:40 and now 00:00:10, yesterday's
    // 23:59:50 is still after the last beat and the test goes out.
    if (due > now)
        due = due.addDays(-1);
    // With 08:00 set and beats at 07:59:45 and 08:00:15, the second one sends; at 08:00:45 the
    // last beat is 08:00:15, past the due time, and nothing goes.
    if (due <= m_lastBeat)
        return;
    const ModemStatus modem = m_sender.modemStatus();
    tell(QStringLiteral("สถานี %1 ปกติ เวลา %2 สัญญาณโมเด็ม %3 สัญญาณเตือนค้าง %4")
             .arg(m_station, clock(now),
                  modem.signal >= 0 ? ModemStatus::signalText(modem.signal) : modem.text())
             .arg(m_desk.unacknowledged().size()) +
         othersNote());
}

void StationNotices::modemChecked(const ModemStatus& status, const ModemStatus&)
{
    if (!status.isReady()) {
        // The first check that finds the modem away sets the time, and later ones leave it, so
        // that the absence is measured whole. Unknown does not begin one.
        if (!m_modemAwaySince.isValid() && status.state != ModemStatus::State::Unknown)
            m_modemAwaySince = m_now();
        return;
    }
    if (!m_modemAwaySince.isValid())
        return;
    // Taking the time out ends the absence, told or not, so that the next one is measured afresh.
    // 800 s is over 600 and told as 13 minutes; exactly 600 s is not told.
    const qint64 awaySecs = std::exchange(m_modemAwaySince, QDateTime()).secsTo(m_now());
    if (awaySecs > kModemAwayNoticeSecs)
        tell(QStringLiteral("สถานี %1 โมเด็มกลับมาแล้ว หายไป %2 นาที").arg(m_station).arg(awaySecs / 60));
}

void StationNotices::tellOnceDutyKnown(const QString& text)
{
    m_untold.append(text);
    m_untoldLooks = 0;
    tellUntold();
}

void StationNotices::tellUntold()
{
    // The count rises only while no number is known. At the 300th look, a second apart, the
    // waiting ends; with still no number, tell() queues nothing and the texts are dropped.
    if (m_database.dutySettings().numbers.isEmpty() && ++m_untoldLooks < kUntoldMostLooks) {
        m_untoldTimer->start();
        return;
    }
    m_untoldTimer->stop();
    for (const QString& text : std::exchange(m_untold, {}))
        tell(text);
}

void StationNotices::tell(const QString& text)
{
    Q_ASSERT(QThread::currentThread() == thread()); // the sender takes it directly, on its thread
    for (const QString& number : m_database.dutySettings().numbers)
        m_sender.enqueueNotice(number, text, kCaption);
}

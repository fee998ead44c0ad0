#include "service/station.h"

#include "service/history_recording.h"
#include "service/event_bodies.h"
#include "core/alarm_trace.h"
#include "database/private_files.h"
#include "history/station_journal.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QDeadlineTimer>
#include <QThread>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

QString Station::nameOf(const QString& given)
{
    return given.isEmpty() ? QSysInfo::machineHostName() : given;
}

QString Station::oldSpoolPathOf(const QString& stationName)
{
    const QString name = PrivateFiles::fileNamePart(nameOf(stationName));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("history waiting %1.sqlite").arg(name));
}

QString Station::journalPathOf(const QString& stationName, const QString& location)
{
    // A file of its own on this machine, for this station and this member
    // database: what it keeps is written to that database's history.
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(location);
    const QString where = address && !address->isServer() ? QFileInfo(location).absoluteFilePath()
                          : address                      ? address->display()
                                                         : location;
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha1).toHex().left(10));
    const QString name = PrivateFiles::fileNamePart(nameOf(stationName));
    const QString base = PrivateFiles::fileNamePart(address && !address->isServer() ? QFileInfo(location).completeBaseName()
                                                                                  : where);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("journal %1 %2 %3.sqlite").arg(name, base, tag));
}

Station::Station(DatabaseThread& databaseThread, const PortMap& portMap, const QString& stationName)
    : m_alarmThread(QStringLiteral("kestravo alarms")),
      m_alarmSide(m_alarmThread.runAndWait(
          [&] { return std::make_unique<AlarmSide>(databaseThread, portMap); })),
      database(databaseThread), ports(portMap), name(nameOf(stationName)), givenName(stationName),
      history(databaseThread.history()), watch(m_alarmSide->watch), sender(m_alarmSide->sender),
      desk(m_alarmSide->desk), replies(m_alarmSide->replies), notices(m_alarmSide->notices)
{
    m_recorder = std::make_unique<StationRecorder>(databaseThread.journal(), history, name);
    keepRecords();
    m_events = std::make_unique<StationEvents>(m_journalThread, databaseThread.journal());
    publishEvents();
    desk.setStationName(name);
    m_alarmThread.runAndWait([this] {
        replies.setStationName(name);
        notices.setStationName(name);
    });
    QObject::connect(&sender, &SmsSender::modemChecked, &sender,
                     [this](const ModemStatus& status, const ModemStatus& previous) {
                         // A change between ready and not ready, and a first check that fails.
                         const bool first = previous.state == ModemStatus::State::Unknown;
                         const bool changed = first ? !status.isReady()
                                                    : status.isReady() != previous.isReady();
                         if (status.isReady() && !status.reportsOffered && previous.reportsOffered)
                             keepEvent({name, status.checkedAt, HistoryStore::kModemNoReports,
                                                  ModemStatus::reportsNote(), status.words});
                         if (!changed)
                             return;
                         keepEvent({name, status.checkedAt,
                                              status.isReady() ? HistoryStore::kModemReady
                                                               : HistoryStore::kModemNotReady,
                                              status.text(), status.words});
                     });
    QObject::connect(&sender, &SmsSender::modemChecked, &notices, &StationNotices::modemChecked);
    QObject::connect(&sender, &SmsSender::modemRecovering, &sender,
                     [this](const QString& step, const QString& words) {
                         keepEvent({name, QDateTime::currentDateTime(), HistoryStore::kModemReset, step,
                                            words});
                     });
    QObject::connect(&sender, &SmsSender::alertFinished, &sender,
                     [this](const SmsSender::AlertRun& run) {
                         if (run.alert.isAboutAlarm())
                             return;
                         // The number, its verdict and how many tries it took; the text itself.
                         const SmsSender::NumberReport& n = run.numbers[0];
                         const QString verdict = n.state == SmsSender::NumberState::Sent ? HistoryStore::kSent
                                                                                         : HistoryStore::kNotSent;
                         const QString text = QStringLiteral("%1 %2 (%3): %4")
                                                  .arg(n.number, verdict)
                                                  .arg(n.attempt)
                                                  .arg(run.alert.message());
                         keepEvent({name, QDateTime::currentDateTime(),
                                            run.alert.kind == Alert::Kind::StationNotice ? HistoryStore::kStationNotice : HistoryStore::kTestSms,
                                            text, n.modemWords});
                     });
    QObject::connect(&watch, &AlarmWatch::reportRead, &desk, &AlertDesk::raise);
    // The journal made again while the station ran: said in the history and
    // told to the duty numbers, once each time.
    QObject::connect(&database, &DatabaseThread::stateChanged, &notices, [this] {
        const QString remade = database.state().journalRemade;
        if (remade.isEmpty() || remade == m_journalRemadeTold)
            return;
        m_journalRemadeTold = remade;
        keepEvent({name, QDateTime::currentDateTime(), HistoryStore::kJournalRemade,
                   QStringLiteral("สมุดบันทึกของสถานีถูกลบหรือแทนที่ขณะทำงาน สร้างใหม่จากที่สถานีเก็บไว้แล้ว"), remade});
        notices.journalRemade();
    });
}

void Station::keepEvent(const HistoryStore::EventEntry& entry)
{
    StationRecorder* recorder = m_recorder.get();
    m_journalThread.hand([recorder, entry] {
        recorder->event(entry); // the history's own way: its journal, else memory
        return true;
    });
}

// Each decision of the alarm thread is handed to the journal's thread as it
// is made, in order; the alarm thread goes on at once, and the sender waits
// for the journal before the modem hears of anything (see JournalThread).
void Station::keepRecords()
{
    StationRecorder* recorder = m_recorder.get();
    JournalThread* journal = &m_journalThread;
    DatabaseThread* databaseThread = &database;
    journal->setOnWaiting([databaseThread](int waiting) { databaseThread->journalWaiting(waiting); });
    const auto direct = Qt::DirectConnection;
    HistoryStore* historyStore = &history;
    QObject::connect(&desk, &AlertDesk::alarmRead, &desk, [=](const Alarm& alarm, bool queued) {
        journal->hand([record = recorder->alarmRead(alarm, queued), key = alarm.key(), historyStore]() mutable {
            const bool kept = record();
            if (kept) {
                AlarmTrace::reached(key, AlarmTrace::Stage::Journaled);
                historyStore->record(HistoryStore::stageWrite(key, HistoryStore::kJournaled, QDateTime::currentDateTime()));
            }
            return kept;
        });
    }, direct);
    // Stages that no other record times, kept on the journal's thread: the
    // alarm thread never waits for a disk. Each once per alarm, by its key.
    const auto keepStage = [=](const QString& key, const QString& stage, const QDateTime& at, const QString& by) {
        journal->hand([=] {
            historyStore->record(HistoryStore::stageWrite(key, stage, at, by));
            return true;
        });
    };
    QObject::connect(&desk, &AlertDesk::alarmShown, &desk, [=](const QString& key, const QDateTime& at, const QString& by) {
        keepStage(key, HistoryStore::kShown, at, by);
    }, direct);
    QObject::connect(&sender, &SmsSender::attemptStarting, &sender, [=](const Alert& alert, int, int) {
        if (alert.isAboutAlarm()) // the first byte of the first of them is the alarm's
            keepStage(alert.key, HistoryStore::kFirstByte, QDateTime::currentDateTime(), {});
    }, direct);
    QObject::connect(&desk, &AlertDesk::alarmRepeated, &desk, [=](const Alarm& alarm, const QDateTime& at) {
        journal->hand(recorder->repeated(alarm, at));
    }, direct);
    QObject::connect(&desk, &AlertDesk::alarmEscalated, &desk, [=](const Alarm& alarm, const QList<Alert>& duties) {
        journal->hand(recorder->escalated(alarm, duties));
    }, direct);
    QObject::connect(&desk, &AlertDesk::acknowledged, &desk, [=](const Acknowledgement& acknowledgement) {
        journal->hand(recorder->acknowledged(acknowledgement));
    }, direct);
    QObject::connect(&sender, &SmsSender::attemptStarting, &sender, [=](const Alert& alert, int index, int attempt) {
        journal->hand(recorder->attemptStarting(alert, index, attempt));
    }, direct);
    QObject::connect(&sender, &SmsSender::partSent, &sender, [=](const Alert& alert, int index,
                                                                 const NumberReport& number) {
        journal->hand(recorder->partSent(alert, index, number));
    }, direct);
    QObject::connect(&sender, &SmsSender::attemptRecorded, &sender, [=](const SmsSender::AttemptRecord& record) {
        journal->hand(recorder->attemptRecorded(record));
    }, direct);
    QObject::connect(&sender, &SmsSender::deliveryMatched, &sender, [=](const SendQueue::DeliveryMatch& match) {
        journal->hand(recorder->deliveryMatched(match));
    }, direct);
    QObject::connect(&sender, &SmsSender::noticeQueued, &sender, [=](const Alert& notice) {
        journal->hand(recorder->noticeQueued(notice));
    }, direct);
    QObject::connect(&sender, &SmsSender::callRecorded, &sender, [=](const SmsSender::CallRecord& record) {
        journal->hand(recorder->callRecorded(record));
    }, direct);
    QObject::connect(&replies, &PhoneReplies::handled, &replies, [=](const PhoneReplies::Handled& handled) {
        journal->hand(recorder->replyHandled(handled));
    }, direct);
    // A message leaves the modem only once the journal holds it.
    PhoneReplies* phoneReplies = &replies;
    sender.setIncomingKeeper([=](const QString& pdu) {
        const QDateTime now = QDateTime::currentDateTime();
        const InboxJournal::Received kept = journal->runAndWait([=] { return recorder->received(pdu, now); });
        if (kept.kept && !kept.seenBefore)
            phoneReplies->takePart(kept.id, pdu, now);
        return kept.kept;
    });
    // The heartbeat's commit waits for the disk: never on the alarm thread.
    StationJournal* stationJournal = &database.journal();
    notices.setKeeper([=](const QList<QPair<QString, QString>>& values) {
        journal->hand([=] {
            stationJournal->values().keep(values); // the next beat writes it again when this one fails
            return true;
        });
    });
    // A journal that does not answer in time holds no SMS up: the alarm is
    // still held in memory, and a possible duplicate beats a lost message.
    sender.setJournalWait([journal] { journal->waitUntilKept(kMostJournalWaitMs); });
}

Station::~Station()
{
    ServiceNotifier::stopping();
    // No attempt starts now; one that has spoken to the modem ends by its
    // answer or its limit, and is recorded.
    sender.stopAfterAttempt();
    const QDeadlineTimer deadline(kMostStopWaitMs);
    while (!sender.stopped() && !deadline.hasExpired())
        QThread::msleep(20);
    m_alarmThread.runAndWait([this] {
        m_alarmSide->notices.stopCleanly();
        m_alarmSide->sender.shutdown();
        m_alarmSide.reset();
    });
    m_alarmThread.stop();
    m_journalThread.finish(); // before the recorder its records use goes
}

QStringList Station::startArguments() const
{
    const DatabaseState state = database.state();
    const QString location = state.server ? state.display : QFileInfo(state.display).absoluteFilePath();
    QStringList arguments{QStringLiteral("--database"), location,
                          QStringLiteral("--alarm-port"), ports.alarmDevice,
                          QStringLiteral("--modem-port"), ports.modemDevice};
    if (!givenName.isEmpty())
        arguments << QStringLiteral("--station") << givenName;
    return arguments;
}

void Station::start()
{
    const StationJournal::SetAside setAside = database.journal().setAside();
    if (!setAside.path.isEmpty()) {
        keepEvent({name, QDateTime::currentDateTime(), HistoryStore::kJournalSetAside,
                           QStringLiteral("สมุดบันทึกของสถานีเสียหาย ย้ายไปไว้ที่ %1 และเริ่มเล่มใหม่").arg(setAside.path),
                           setAside.reason});
    }
    // What a run stopped before it finished goes on first, before any new
    // report: read on the alarm thread, whose services take it.
    m_alarmThread.runAndWait([this] {
        const AlertJournal::State kept = database.journal().alerts().readBack();
        desk.resume(kept.unacknowledged, kept.queued, kept.awaited);
        // A desk that knew these alarms before the stop marks them too.
        if (!kept.unacknowledged.isEmpty()) {
            QJsonArray keys;
            for (const Alarm& alarm : kept.unacknowledged)
                keys.append(alarm.key());
            m_events->publish(QStringLiteral("resumed"), {{"keys", keys}});
        }
        QList<QPair<QString, QString>> sent;
        for (const AlertJournal::State::SentNumber& number : kept.sent)
            sent.append({number.alarmKey, number.number});
        replies.resumeSent(sent);
        // Messages read before the stop and not yet handled: their parts wait again.
        for (const InboxJournal::Part& part : database.journal().inbox().unhandled())
            replies.takePart(part.id, part.pdu, part.readAt);
        notices.start();
    });
    watch.start();
    database.start();
    sender.checkModem();
    m_alarmSide->notifier.start();
}

void Station::publishEvents()
{
    // Each after its record was handed (keepRecords, connected first): the
    // journal holds the record before a desk hears of it.
    StationEvents* events = m_events.get();
    const auto direct = Qt::DirectConnection;
    QObject::connect(&desk, &AlertDesk::alarmRead, &desk, [events](const Alarm& alarm, bool) {
        events->publish(QStringLiteral("alarm"), EventBodies::alarm(alarm));
    }, direct);
    QObject::connect(&desk, &AlertDesk::alarmRepeated, &desk, [events](const Alarm& alarm, const QDateTime& at) {
        events->publish(QStringLiteral("repeat"), EventBodies::repeat(alarm, at));
    }, direct);
    QObject::connect(&desk, &AlertDesk::alarmEscalated, &desk, [events](const Alarm& alarm, const QList<Alert>& duties) {
        events->publish(QStringLiteral("escalation"), EventBodies::escalation(alarm, duties));
    }, direct);
    QObject::connect(&desk, &AlertDesk::acknowledged, &desk, [events](const Acknowledgement& acknowledgement) {
        events->publish(QStringLiteral("acknowledged"), EventBodies::acknowledgement(acknowledgement));
    }, direct);
    QObject::connect(&sender, &SmsSender::attemptRecorded, &sender, [events](const SmsSender::AttemptRecord& record) {
        events->publish(QStringLiteral("attempt"), EventBodies::attempt(record));
    }, direct);
    QObject::connect(&sender, &SmsSender::deliveryMatched, &sender, [events](const SendQueue::DeliveryMatch& match) {
        events->publish(QStringLiteral("delivery"), EventBodies::delivery(match));
    }, direct);
    QObject::connect(&sender, &SmsSender::callRecorded, &sender, [events](const SmsSender::CallRecord& record) {
        events->publish(QStringLiteral("call"), EventBodies::call(record));
    }, direct);
    QObject::connect(&sender, &SmsSender::modemChecked, &sender,
                     [events](const ModemStatus& status, const ModemStatus& previous) {
                         // A check every few minutes says nothing new most of the time.
                         if (status.text() != previous.text() || status.signal != previous.signal)
                             events->publish(QStringLiteral("modem"), EventBodies::modem(status));
                     }, direct);
    QObject::connect(&replies, &PhoneReplies::handled, &replies, [events](const PhoneReplies::Handled& handled) {
        events->publish(QStringLiteral("reply"), EventBodies::reply(handled));
    }, direct);
    QObject::connect(&watch, &AlarmWatch::lineStateChanged, &watch, [this, events] {
        events->publish(QStringLiteral("alarm-line"), EventBodies::alarmLine(watch.isLineOpen(), watch.lineError()));
    }, direct);
}

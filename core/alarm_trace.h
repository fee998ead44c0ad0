#pragma once

#include <QString>
#include <functional>

// Where an alarm's path spends its time. With tracing on (--trace, or
// KESTRAVO_TRACE set in the environment), each alarm gives one line with the
// monotonic times of its stages, from the poll that read its report to the
// first byte of its first attempt handed to the modem's line:
//
//   alarm-trace room=3108 from=database line_read=81234.567 room_found=+0.41 queued=+0.52
//     journaled=+1.93 pauses_done=+601.31 journal_caught_up=+601.33 first_modem_byte=+601.50 pauses=600
//
// line_read is the monotonic clock in ms; every later stage is ms after it.
// room_found: the member found (from= says where); queued: handed to the
// sender; journaled: the alarm's commit is on disk (on the journal's
// thread, while the sender makes its fixed pauses, pauses= ms);
// journal_caught_up: the sender's wait for the journal is over;
// first_modem_byte: handed to the modem's line. An alarm whose room holds
// no member ends at room_found= with not_sent. Off, it costs one test of a flag
// per stage. The stages happen on the alarm thread but journaled, hence
// the trace's own lock.
class AlarmTrace {
public:
    enum class Stage { RoomFound, Queued, Journaled, PausesDone, JournalCaughtUp, FirstModemByte };
    static constexpr int kStageCount = 6;

    struct Record {
        QString room;
        QString from; // where the room was looked up: "database" or "members last read"
        double lineReadMs = -1; // monotonic
        double stageMs[kStageCount] = {-1, -1, -1, -1, -1, -1}; // after lineReadMs; -1: not reached
        int pausesMs = 0;
        bool queued = false;

        double at(Stage stage) const { return stageMs[int(stage)]; }
        QString text() const;
    };

    // Where finished records go; an empty function turns tracing off.
    static void setOutput(std::function<void(const Record&)> output);
    // Turns tracing on, each record a line on standard error.
    static void toStandardError();
    // Turns it on when KESTRAVO_TRACE is set.
    static void fromEnvironment();
    static bool isOn();

    // A poll read a report of this room now.
    static void lineRead(const QString& room);
    // The alarm of that report was given its key: the report's time moves to it.
    static void roomFound(const QString& alarmKey, const QString& room, const QString& from);
    static void reached(const QString& alarmKey, Stage stage);
    // The alarm's record goes to the output: at its first modem byte, or
    // once its room is found for one that is not sent.
    static void finish(const QString& alarmKey, int pausesMs, bool queued);
};

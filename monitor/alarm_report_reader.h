#pragma once

#include <QString>
#include <optional>

// Finds an alarm report at the end of what the alarm line delivered. A report
// ends in four hexadecimal room digits, two further characters and "FD"; only
// the last eight characters count. A report can arrive split over two reads, so
// the tail of a read that did not end in "FD" is kept and put in front of the
// next read.
class AlarmReportReader {
public:
    struct Result {
        QString examined;   // the carried tail followed by this read
        std::optional<QString> room; // decimal room number when a report ended here
    };

    Result take(const QString& read);
    void reset() { m_carry.clear(); }

private:
    static constexpr int kReportLength = 8;
    QString m_carry;
};

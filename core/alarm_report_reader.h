#pragma once

#include <QString>
#include <QStringList>

// Finds the alarm reports in what the alarm line delivered. A report is eight
// characters: four hexadecimal room digits, two further characters and "FD".
// Every report in a read counts, in the order received. A report can arrive
// split over reads, so the unfinished end of a read (at most seven
// characters) is held and put in front of the next read, unless it has waited
// longer than kFragmentLifetimeMs: a fragment that old belongs to no report
// that is still coming. Nothing else of a read is held.
class AlarmReportReader {
public:
    struct Result {
        QString examined;  // the carried fragment followed by this read
        QStringList rooms; // decimal room numbers of the reports, in order
    };

    static constexpr int kReportLength = 8;
    static constexpr qint64 kFragmentLifetimeMs = 3000;

    // nowMs: a monotonic clock, to age the carried fragment.
    Result take(const QString& read, qint64 nowMs);
    void reset() { m_fragment.clear(); }

    // The reports in a text read elsewhere, without carrying anything.
    static QStringList reportsIn(const QString& text);
    // The text with every whole report taken out: what else a device said.
    static QString withoutReports(const QString& text);

private:
    // Scans text; returns the rooms, and in rest the unfinished end.
    static QStringList scan(const QString& text, QString* rest, QString* between = nullptr);

    QString m_fragment;
    qint64 m_fragmentSinceMs = 0;
};

#pragma once

#include <QString>
#include <QStringList>

// Splits what a modem sends into lines, each character looked at once: the
// text after the last line end waits for the next read. A line that grows
// past kMostLine is noise and is cut to its end, so that junk costs no more
// than its length.
class LineSplitter {
public:
    static constexpr int kMostLine = 4096;

    // The lines that text completes, trimmed; empty ones are left out.
    QStringList take(const QString& text);
    // What came after the last line end.
    const QString& pending() const { return m_pending; }
    void clear() { m_pending.clear(); }

private:
    QString m_pending;
};

#pragma once

#include <QList>
#include <QPair>
#include <QString>

class JournalFile;

// The journal's part that keeps small values between runs (the duty
// settings last read, for a start while the server is away; the station's
// last heartbeat). Empty when none is kept.
class KeptValues {
public:
    explicit KeptValues(JournalFile& file) : m_file(file) {}

    bool keep(const QString& name, const QString& value);
    // Several values in one commit: all of them kept, or none.
    bool keep(const QList<QPair<QString, QString>>& values);
    QString kept(const QString& name);

private:
    JournalFile& m_file;
};

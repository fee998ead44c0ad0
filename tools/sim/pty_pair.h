#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial cable: the program opens
// slavePath() as its serial device, and this side reads and writes the master.
// The slave is held open here too and set raw, so that nothing typed into the
// line is echoed or changed before the program opens it.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    bool write(const QByteArray& bytes);
    // The far end goes away, as when a USB adapter is pulled out.
    void hangUp();
    // Everything the program has written so far; never blocks.
    QByteArray readAvailable();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

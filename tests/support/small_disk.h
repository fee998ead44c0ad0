#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// A small file system of its own at the journal's folder, for a disk that
// fills or turns read-only; gone with it. Needs the right to mount (root).
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = run({"-t", "tmpfs", "-o", "size=1m", "tmpfs", folder});
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute("umount", {"-l", m_folder});
    }
    bool mounted() const { return m_mounted; }
    bool readOnly(bool on) { return run({"-o", on ? "remount,ro" : "remount,rw", m_folder}); }
    // Fills what is left, to the last block.
    bool fill()
    {
        QFile filler(m_folder + "/filler");
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return true;
    }
    bool free() { return QFile::remove(m_folder + "/filler"); }

private:
    static bool run(const QStringList& arguments)
    {
        QProcess mount;
        mount.start("mount", arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    QString m_folder;
    bool m_mounted = false;
};

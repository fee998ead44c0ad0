#pragma once

#include <QString>
#include <QStringList>

// The XDG autostart entry that starts this station with the user's session
// (after a power cut and the display manager's automatic login, say), with
// the options this station was started with.
class AutostartEntry {
public:
    // folder: where the session looks for autostart entries.
    explicit AutostartEntry(const QString& folder = defaultFolder());

    bool isOn() const;
    // Writes the entry: program, then arguments; false with error set when it cannot.
    bool turnOn(const QString& program, const QStringList& arguments, QString* error);
    bool turnOff(QString* error);

    QString path() const { return m_path; }
    static QString defaultFolder(); // $XDG_CONFIG_HOME/autostart
    // One argument as the Exec key of a desktop entry wants it.
    static QString quoted(const QString& argument);

private:
    QString m_path;
};

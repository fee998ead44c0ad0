/*
 * Switches starting the program at login on or off by writing or deleting one desktop entry file.
 * The file's existence is the whole state: isOn() looks only for it, and nothing is cached. Both
 * switches return false and fill in *error on failure, so callers must pass a valid pointer.
 */
#include "settings/autostart_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

AutostartEntry::AutostartEntry(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("kestravo.desktop")))
{
}

QString AutostartEntry::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

bool AutostartEntry::isOn() const { return QFile::exists(m_path); }

QString AutostartEntry::quoted(const QString& argument)
{
    // How a desktop entry's Exec key reads an argument: inside double
    // quotes, a backslash before " ` $ and \; a field code's % doubled.
    QString escaped;
    // Worked through: a$b becomes a\$b here and a\\$b after the doubling below, 50% becomes 50%%,
    // and a single backslash ends up as four. The doubling has to follow the loop, since it must
    // also cover the backslashes added here.
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
        if (c == QLatin1Char('%'))
            escaped += QLatin1Char('%');
    }
    // A backslash is itself escaped once more, as every string value is.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool AutostartEntry::turnOn(const QString& program, const QStringList& arguments, QString* error)
{
    QStringList exec{quoted(program)};
    for (const QString& argument : arguments)
        exec.append(quoted(argument));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Kestravo\n"
                                         "Name[th]=Kestravo เฝ้าสัญญาณเตือนผู้บุกรุก\n"
                                         "Comment=Intrusion alarms by SMS\n"
                                         "Comment[th]=แจ้งเตือนผู้บุกรุกทาง SMS\n"
                                         "Exec=%1\n"
                                         "Icon=kestravo\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec.join(QLatin1Char(' ')));
    // The autostart folder may not exist yet, and opening the file would then fail.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file, and only commit() puts it in place, so a failed write
    // leaves an earlier entry whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

bool AutostartEntry::turnOff(QString* error)
{
    // An entry that is already gone counts as success, so switching off twice is no error.
    if (!isOn() || QFile::remove(m_path))
        return true;
    *error = QStringLiteral("%1: cannot remove it").arg(m_path);
    return false;
}

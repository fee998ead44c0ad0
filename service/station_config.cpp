#include "service/station_config.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace StationConfig {

QString pathFor(const QString& station)
{
    return QDir(QString::fromLatin1(kFolder)).filePath(station + QStringLiteral(".conf"));
}

QStringList argumentsFrom(const QString& path, QString* error)
{
    static const QStringList kValued{QStringLiteral("database"), QStringLiteral("alarm-port"),
                                     QStringLiteral("modem-port"), QStringLiteral("station")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return {};
    }
    QStringList arguments;
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const auto bad = [&](const QString& why) {
            *error = QStringLiteral("%1, line %2: %3").arg(path).arg(number).arg(why);
            return QStringList();
        };
        if (equals < 0)
            return bad(QStringLiteral("not name = value"));
        if (kValued.contains(name)) {
            if (value.isEmpty())
                return bad(QStringLiteral("%1 has no value").arg(name));
            arguments.append(QStringLiteral("--%1=%2").arg(name, value));
        } else if (name == QLatin1String("trace")) {
            if (value != QLatin1String("yes") && value != QLatin1String("no"))
                return bad(QStringLiteral("trace is yes or no"));
            if (value == QLatin1String("yes"))
                arguments.append(QStringLiteral("--trace"));
        } else {
            return bad(QStringLiteral("unknown option %1").arg(name));
        }
    }
    return arguments;
}

} // namespace StationConfig

/*
 * Picks the desk's language, then loads its translators from the program's resources into the
 * application.
 */
#include "app/desk_language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace DeskLanguage {

QString chosen(const QString& option)
{
    if (!option.isEmpty())
        return option;
    // Only an English locale leads away from Thai: a French one gives "th" too.
    return QLocale().language() == QLocale::English ? QStringLiteral("en") : QStringLiteral("th");
}

bool install(QCoreApplication& app, const QString& language)
{
    const QStringList files =
        language == QLatin1String("en")
            ? QStringList{QStringLiteral("kestravo_en")}
            : QStringList{QStringLiteral("kestravo_th"), QStringLiteral("qt_th")};
    bool all = true;
    for (const QString& file : files) {
        auto* translator = new QTranslator(&app);
        if (translator->load(file, QStringLiteral(":/i18n"))) {
            app.installTranslator(translator);
        } else {
            delete translator;
            // The loop goes on after a missing file, so qt_th is still installed when kestravo_th
            // is absent.
            all = false;
        }
    }
    return all;
}

} // namespace DeskLanguage

#pragma once

#include <QString>

class QCoreApplication;

// The language of the desk: Thai, the language its texts are written in,
// unless --language en or a system locale in English asks for English.
namespace DeskLanguage {

// "th" or "en": the option when given, else the system locale's language.
QString chosen(const QString& option);
// Loads the language's translations into the application: for English the
// program's texts; for Thai the few English captions and Qt's own dialogs
// and buttons. False when one of them is missing.
bool install(QCoreApplication& app, const QString& language);

} // namespace DeskLanguage

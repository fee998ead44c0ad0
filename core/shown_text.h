#pragma once

#include <QCoreApplication>
#include <QString>

// A text the desk shows, stored in its source form (Thai, or the few English
// captions the windows were drawn with) and translated each time it is used:
// a constant made before the translation was loaded still speaks the chosen
// language. Write it as QT_TRANSLATE_NOOP("Kestravo", "...") so that
// lupdate finds it. Texts that go into an SMS, the history or the command
// line are not shown texts: they stay plain QStrings.
class ShownText {
public:
    static constexpr const char* kContext = "Kestravo";

    constexpr ShownText(const char* source) : m_source(source) {}

    QString text() const { return QCoreApplication::translate(kContext, m_source); }
    operator QString() const { return text(); }
    template <typename... Args> QString arg(Args&&... args) const {
        return text().arg(std::forward<Args>(args)...);
    }
    // A text with %n, written with QT_TRANSLATE_N_NOOP: in the plural form
    // the language gives n ("1 room", "2 rooms").
    QString counted(int n) const { return QCoreApplication::translate(kContext, m_source, nullptr, n); }

private:
    const char* m_source;
};

// A text stored in Thai (in a file, the history or an SMS as well as on the
// desk), marked with QT_TRANSLATE_NOOP where it is made, in the desk's
// language. A text made with arguments is shown as stored.
inline QString inDeskLanguage(const QString& kept)
{
    return QCoreApplication::translate(ShownText::kContext, kept.toUtf8().constData());
}

// The desk in English and in Thai: the translations the program carries,
// loaded as the program loads them, over the real windows and the simulator.
#include "alert_fixture.h"
#include "core/digit_check.h"
#include "modem/modem_recovery.h"
#include "ui/desk_texts.h"
#include "app/desk_language.h"
#include "app/start_screen.h"
#include "monitor/duty_settings_window.h"
#include "monitor/history_window.h"
#include "monitor/main_window.h"
#include "monitor/stations_window.h"
#include "monitor/test_sms_dialog.h"
#include "roomprog/room_number_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTranslator>

using namespace AlertFixture;

namespace {

// The language's translations for as long as it lives, as the program loads them.
class Language {
public:
    // Keeps the result instead of failing, since a constructor cannot end a test. The tests ask
    // loaded() before they go on.
    explicit Language(const QString& language) { m_loaded = DeskLanguage::install(*qApp, language); }
    // Takes away every translator found under qApp, not just those of this object. Two Language
    // objects must therefore not overlap, or the first to go would strip the other.
    ~Language()
    {
        // findChildren returns a finished list, so deleting the translators does not disturb the
        // loop.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

// What a window shows in words: its title, captions, labels, buttons, boxes,
// menus, grid headers and status bar. Hidden working controls are not shown.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so the window itself need not be
        // on screen. Pages and panels hidden on purpose are left out.
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text() << label->toolTip();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text() << button->toolTip();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            texts << box->title();
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts << field->text() << field->placeholderText();
        else if (auto* bar = qobject_cast<QStatusBar*>(widget))
            texts << bar->currentMessage();
        // Stands apart from the chain above because the headers come from the model and not from a
        // caption. A column counts even if the view hides it.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                texts << view->model()->headerData(column, Qt::Horizontal).toString();
        }
    }
    // Actions are not widgets, so the loop above does not meet them, and they are taken whether
    // visible or not.
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    texts.removeAll(QString());
    return texts;
}

// Captions of buttons and actions only. Labels, fields and tooltips stay out, as they can hold
// data that is rightly in another language.
QStringList buttonTexts(QWidget* window)
{
    QStringList texts;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(window) && !button->text().isEmpty())
            texts << button->text();
    }
    for (QAction* action : window->findChildren<QAction*>())
        texts << action->text();
    texts.removeAll(QString());
    return texts;
}

// One character from the Thai block is enough, so a text that is only partly translated is caught
// too.
bool hasThai(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[\\x{0E00}-\\x{0E7F}]"))); }

// An English word, but for the names the desk keeps in every language.
bool hasEnglish(QString text)
{
    // Works on its own copy of the text, which is why it is passed by value. The names are removed
    // with exact case: "ส่งออก CSV" passes, but "csv" would count as English.
    for (const char* name : {"SMS", "CSV", "Kestravo", ".mdb"})
        text.remove(QLatin1String(name));
    // Two letters in a row make a word, so a single letter such as a shortcut key is let through.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void languageIsChosen_data();
    void languageIsChosen();
    void englishLeavesNoThaiOnTheDesk();
    void englishCountsInPluralForms_data();
    void englishCountsInPluralForms();
    void thaiLeavesNoEnglishButton();
    void fileDialogSpeaksThai();
};

void TestTranslations::languageIsChosen_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("chosen");
    // An empty option leaves the choice to the locale, and a locale that names no language gives
    // Thai. An option given outright wins over the locale.
    QTest::newRow("Thai locale") << "" << "th_TH" << "th";
    QTest::newRow("no locale") << "" << "C" << "th";
    QTest::newRow("English locale") << "" << "en_US" << "en";
    QTest::newRow("--language th over English") << "th" << "en_GB" << "th";
    QTest::newRow("--language en over Thai") << "en" << "th_TH" << "en";
}

void TestTranslations::languageIsChosen()
{
    QFETCH(QString, option);
    QFETCH(QString, locale);
    QFETCH(QString, chosen);
    // A default-constructed QLocale is the current default. It is put back before the comparison,
    // because a failing QCOMPARE returns at once and would leave the changed locale to the tests
    // that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString language = DeskLanguage::chosen(option);
    QLocale::setDefault(before);
    QCOMPARE(language, chosen);
}

void TestTranslations::englishLeavesNoThaiOnTheDesk()
{
    // Declared before the program so that it is destroyed after it: the windows are built with the
    // translations in place and are gone before these are removed.
    const Language english(QStringLiteral("en"));
    QVERIFY(english.loaded());
    Program program({named("3108")});
    SmsWindow* sms = alarmFor(program, 3108);
    QVERIFY(sms);
    // The sending runs on while the test waits, so the status is polled for up to 20 seconds. Only
    // then do the windows hold the texts of a finished alarm.
    QTRY_COMPARE_WITH_TIMEOUT(status(sms)->text(), QStringLiteral("SMS sending finished"), 20000);
    program.showWhatTheAlarmThreadSaid();
    MainWindow* main = program.windows->loadedMainWindow();
    // The main window with the member panel, during the alarm, and the SMS window.
    for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(sms)}) {
        const QStringList texts = shownTexts(window);
        // Without this an empty list would pass the loop below.
        QVERIFY(texts.size() > 5); // it read the window
        for (const QString& text : texts)
            QVERIFY2(!hasThai(text), qPrintable(window->objectName() + QStringLiteral(": ") + text));
    }
    // Proves that the member panel was among the texts read, and that it carries its English
    // caption and not merely no Thai.
    QVERIFY(shownTexts(main).contains(QStringLiteral("Member data")));
}

void TestTranslations::englishCountsInPluralForms_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one") << 1 << "and 1 more room";
    QTest::newRow("two") << 2 << "and 2 more rooms";
}

void TestTranslations::englishCountsInPluralForms()
{
    QFETCH(int, count);
    QFETCH(QString, shown);
    const Language english(QStringLiteral("en"));
    QVERIFY(english.loaded());
    QCOMPARE(DeskTexts::kMoreRooms.counted(count), shown);
    // A text of the core's, shown in a box, speaks English too.
    QCOMPARE(QString(kDigitsOnlyMessage), QStringLiteral("Please enter digits only"));
    // A modem's reset, as the status bar shows it; the history keeps its Thai.
    const ModemRecovery recovery;
    QCOMPARE(recovery.text(ModemRecovery::Step::Reopen, true), QStringLiteral("Modem reset 0 (port opened again)"));
    QCOMPARE(recovery.text(ModemRecovery::Step::Reopen), QStringLiteral("รีเซ็ตโมเด็ม ครั้งที่ 0 (เปิดพอร์ตใหม่)"));
}

void TestTranslations::thaiLeavesNoEnglishButton()
{
    const Language thai(QStringLiteral("th"));
    QVERIFY(thai.loaded());
    Program program({named("3108")});
    MainWindow* main = program.startMainWindow();
    for (const char* command : {"SmsWindow", "History", "Stations", "DutySettings", "TestSms"})
        Program::child<QAction>(main, command)->trigger();
    QList<QWidget*> windows{main,
                            program.windows->loadedSmsWindow(),
                            program.windows->loadedHistoryWindow(),
                            Program::topLevel<StationsWindow>(),
                            Program::topLevel<DutySettingsWindow>(),
                            main->findChild<TestSmsDialog*>()};
    auto noEnglishButton = [](QWidget* window) {
        QVERIFY(window);
        for (const QString& text : buttonTexts(window))
            QVERIFY2(!hasEnglish(text), qPrintable(window->objectName() + QStringLiteral(": ") + text));
        QVERIFY2(!hasEnglish(window->windowTitle()), qPrintable(window->windowTitle()));
    };
    for (QWidget* window : windows)
        noEnglishButton(window);

    // The room-number window takes the main window's place.
    Program::child<QAction>(main, "ID_ROOM")->trigger();
    QTRY_VERIFY(program.windows->loadedRoomNumberWindow());
    RoomNumberWindow* room = program.windows->loadedRoomNumberWindow();
    noEnglishButton(room);
    QCOMPARE(Program::child<QAbstractButton>(room, "Command2")->text(), QStringLiteral("ตกลง"));
    QCOMPARE(Program::child<QAbstractButton>(room, "Command5")->text(), QStringLiteral("ปิด"));
    room->close();
    QTRY_VERIFY(program.windows->loadedMainWindow());
    program.windows->showStartScreen();
    noEnglishButton(program.windows->loadedStartScreen());
}

void TestTranslations::fileDialogSpeaksThai()
{
    const Language thai(QStringLiteral("th"));
    // As the export and the import open it where no desktop's own dialog serves.
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptSave, QFileDialog::AcceptOpen}) {
        QFileDialog dialog(nullptr, QStringLiteral("ส่งออก CSV"));
        // Makes Qt build the dialog from its own widgets. A native dialog has no child widgets,
        // and buttonTexts would find nothing to check.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        dialog.show();
        QVERIFY(!hasEnglish(dialog.windowTitle()));
        const QStringList texts = buttonTexts(&dialog);
        QVERIFY(texts.contains(QStringLiteral("ยกเลิก")));
        // The ampersand marks the shortcut key and is part of the text, so it has to be in the
        // expected string.
        QVERIFY(texts.contains(mode == QFileDialog::AcceptSave ? QStringLiteral("&บันทึก") : QStringLiteral("&เปิด")));
        for (const QString& text : shownTexts(&dialog)) {
            if (!text.startsWith(QLatin1Char('/'))) // a folder's name is the user's
                QVERIFY2(!hasEnglish(text), qPrintable(text));
        }
    }
}

// Unlike the appless variant this creates the application object, which widgets need and to which
// the translators are attached.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"

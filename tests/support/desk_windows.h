#pragma once

// The desk's windows that may cover the main window, opened as the
// operator opens them: "history", "attempt detail" (of the newest alarm),
// "duty settings" or "stations".
#include "app/window_directory.h"
#include "monitor/duty_settings_window.h"
#include "monitor/history_model.h"
#include "monitor/history_window.h"
#include "monitor/main_window.h"
#include "monitor/stations_window.h"
#include "support/program.h"

#include <QAction>

inline QWidget* openDeskWindow(Program& program, MainWindow* main, const QString& which)
{
    if (which == "history" || which == "attempt detail") {
        Program::child<QAction>(main, "History")->trigger();
        HistoryWindow* history = program.windows->loadedHistoryWindow();
        if (which == "history")
            return history;
        (void)QTest::qWaitFor([&] { return history->model()->rowCount() > 0; }, 5000);
        history->showAttempts(0);
        return history->shownDetail();
    }
    if (which == "duty settings") {
        Program::child<QAction>(main, "DutySettings")->trigger();
        return Program::topLevel<DutySettingsWindow>();
    }
    Program::child<QAction>(main, "Stations")->trigger();
    return Program::topLevel<StationsWindow>();
}

// Every window openDeskWindow() knows.
inline const QStringList kDeskWindows{"history", "attempt detail", "duty settings", "stations"};

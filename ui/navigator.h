#pragma once

class QWidget;

// The program's windows, one of each: a window asks here for another one to
// be shown or hidden, which loads it when it is not loaded.
class Navigator {
public:
    virtual ~Navigator() = default;

    virtual void showMainWindow() = 0;
    virtual void showStartScreen() = 0;
    virtual void hideStartScreen() = 0;
    virtual void showRoomNumberWindow() = 0;
    virtual void showSmsWindow() = 0;
    virtual void showHistoryWindow() = 0;
    // The main window, loaded when it is not: the room-number window hands the
    // alarm line back through it.
    virtual QWidget* mainWindow() = 0;
    // Ends the desk, whichever of its windows are open.
    virtual void quitDesk() = 0;
};

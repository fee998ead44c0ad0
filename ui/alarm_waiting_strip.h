#pragma once

#include <QLabel>
#include <QStringList>

// A red line at the top of a window that gives way to an alarm: while
// alarms wait, it names their rooms, so that the operator who comes back
// to the window behind the main one knows why it went there.
class AlarmWaitingStrip : public QLabel {
    Q_OBJECT
public:
    explicit AlarmWaitingStrip(QWidget* parent);
    void setWaiting(const QStringList& rooms);

    // A window that goes behind the main window when an alarm comes, and
    // shows a strip: what an alarm makes give way.
    static void markGivesWay(QWidget* window);
    static bool givesWay(const QWidget* window);
};

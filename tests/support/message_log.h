#pragma once

#include "ui/operator_message.h"

#include <QList>
#include <QQueue>
#include <functional>

// Answers the program's message boxes in place of a person and keeps them.
// Questions are answered from the queue of answers, Yes when it is empty.
// While a box is open the event loop runs, as under a real modal box, so that
// timers and serial reads go on; whileOpen, when set, runs then (once per
// box) and may wait for things to happen behind the box.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    QList<OperatorMessage::Request> shown;
    QQueue<bool> answers;
    std::function<void(const OperatorMessage::Request&)> whileOpen;

    int count() const { return shown.size(); }
    OperatorMessage::Request last() const { return shown.value(shown.size() - 1); }
    void clear() { shown.clear(); }
};

#pragma once

#include "platform/operator_message.h"

#include <QList>
#include <QQueue>

// Answers the program's message boxes in place of a person and keeps them.
// Questions are answered from the queue of answers, Yes when it is empty.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();

    QList<OperatorMessage::Request> shown;
    QQueue<bool> answers;

    int count() const { return shown.size(); }
    OperatorMessage::Request last() const { return shown.value(shown.size() - 1); }
    void clear() { shown.clear(); }
};

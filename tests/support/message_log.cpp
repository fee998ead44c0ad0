/*
 * Stands in as the answerer of OperatorMessage from construction to destruction; the lambda holds
 * this object's pointer, so the destructor replaces it.
 */
#include "support/message_log.h"

#include <QCoreApplication>

MessageLog::MessageLog()
{
    OperatorMessage::setAnswerer([this](const OperatorMessage::Request& request) {
        shown.append(request);
        QCoreApplication::processEvents();
        if (whileOpen) {
            // Emptied before the call, so a box opened inside the hook does not run it again.
            const auto hook = std::exchange(whileOpen, {});
            hook(request);
        }
        return answers.isEmpty() ? true : answers.dequeue();
    });
}

MessageLog::~MessageLog() { OperatorMessage::setAnswerer({}); }

#include "support/message_log.h"

MessageLog::MessageLog()
{
    OperatorMessage::setAnswerer([this](const OperatorMessage::Request& request) {
        shown.append(request);
        return answers.isEmpty() ? true : answers.dequeue();
    });
}

MessageLog::~MessageLog() { OperatorMessage::setAnswerer({}); }

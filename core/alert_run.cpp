/*
 * Works out how an alert stands from the states of its numbers and the progress of their message
 * parts. Nothing derived is stored, so each answer follows the values as they are at the call.
 */
#include "core/alert_run.h"

bool NumberReport::isFinalState(NumberState state)
{
    // Lists the states that still lead to something, so a state added to the enum counts as final
    // unless it is named here.
    return state != NumberState::Waiting && state != NumberState::Sending &&
           state != NumberState::RetryWaiting && state != NumberState::ModemWaiting;
}

Delivery NumberReport::delivery() const
{
    if (state != NumberState::Sent || parts.isEmpty())
        return Delivery::NotAsked;
    Delivery whole = Delivery::Delivered;
    for (const PartProgress& part : parts) {
        // One such part settles the whole message at once, while a pending part only lowers the
        // result and the search goes on: Delivered, Pending, Failed gives Failed.
        if (part.delivery == Delivery::NotAsked || part.delivery == Delivery::Failed)
            return part.delivery;
        if (part.delivery == Delivery::Pending)
            whole = Delivery::Pending;
    }
    return whole;
}

QDateTime NumberReport::deliveredAt() const
{
    QDateTime last;
    for (const PartProgress& part : parts) {
        if (!last.isValid() || part.deliveredAt > last)
            last = part.deliveredAt;
    }
    // The latest time among the parts is given out only when the whole message was delivered;
    // until then the result is an invalid date.
    return delivery() == Delivery::Delivered ? last : QDateTime();
}

QStringList NumberReport::references() const
{
    QStringList references;
    for (const PartProgress& part : parts) {
        if (!part.reference.isEmpty())
            references.append(part.reference);
    }
    return references;
}

bool AlertRun::isFinished() const
{
    for (const NumberReport& n : numbers) {
        if (!n.isFinal())
            return false;
    }
    return true;
}

int AlertRun::notSentCount() const
{
    int count = 0;
    for (const NumberReport& n : numbers)
        count += n.state == NumberState::NotSent;
    return count;
}

int AlertRun::wrongNumberCount() const
{
    int count = 0;
    for (const NumberReport& n : numbers)
        count += n.state == NumberState::WrongNumber;
    return count;
}

int AlertRun::undeliveredCount() const
{
    int count = 0;
    for (const NumberReport& n : numbers)
        count += n.state == NumberState::Sent && n.delivery() == Delivery::Failed;
    return count;
}

bool AlertRun::reachedEveryone() const
{
    bool anySent = false;
    for (const NumberReport& n : numbers) {
        if (n.state == NumberState::NotSent || n.state == NumberState::WrongNumber)
            return false;
        anySent |= n.state == NumberState::Sent;
    }
    // Numbers that are absent or unused do not count against the alert, but if there are only such
    // numbers the answer is false.
    return anySent;
}

bool AlertRun::hasNumberToSend() const
{
    for (const NumberReport& n : numbers) {
        // Only these three states rule a number out; one already sent still counts.
        if (n.state != NumberState::NoNumber && n.state != NumberState::WrongNumber &&
            n.state != NumberState::Unused)
            return true;
    }
    return false;
}

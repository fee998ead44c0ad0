/*
 * One table pairs each number state with the word the journal stores for it. The lookups in both
 * directions scan it, and the statement that converts older journals takes its ordinals from the
 * same order. The open states are listed separately, so a new state that still has work to do must
 * be added there as well as to the table.
 */
#include "history/journal_number_state.h"

#include <QStringList>

namespace JournalNumberState {
namespace {

struct Named {
    NumberState state;
    const char* name;
};

// Earlier versions stored each state as its place in this list: never
// reorder it, only add at the end.
constexpr Named kStates[] = {
    {NumberState::Waiting, "waiting"},      {NumberState::Sending, "sending"},
    {NumberState::RetryWaiting, "retry"},   {NumberState::ModemWaiting, "modem waiting"},
    {NumberState::Sent, "sent"},            {NumberState::NotSent, "not sent"},
    {NumberState::NoNumber, "no number"},   {NumberState::WrongNumber, "wrong number"},
    {NumberState::Unused, "unused"},        {NumberState::Withdrawn, "withdrawn"},
};

} // namespace

QString nameOf(NumberState state)
{
    for (const Named& named : kStates) {
        if (named.state == state)
            return QLatin1String(named.name);
    }
    // A state missing from the table would be stored as waiting.
    return QLatin1String(kStates[0].name);
}

NumberState named(const QString& name)
{
    for (const Named& named : kStates) {
        if (name == QLatin1String(named.name))
            return named.state;
    }
    return NumberState::Waiting;
}

QString openStatesSql()
{
    QStringList names;
    for (const NumberState state :
         {NumberState::Waiting, NumberState::Sending, NumberState::RetryWaiting, NumberState::ModemWaiting})
        names.append(QLatin1Char('\'') + nameOf(state) + QLatin1Char('\''));
    return QLatin1Char('(') + names.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString nameOrdinalsSql()
{
    QString cases;
    int ordinal = 0;
    for (const Named& named : kStates)
        cases += QStringLiteral(" WHEN %1 THEN '%2'").arg(ordinal++).arg(QLatin1String(named.name));
    // An old 2 becomes 'retry', while 10, past the last entry, becomes 'waiting'. Converted rows
    // hold text, so a second run skips them.
    return QStringLiteral("UPDATE number SET state = CASE state%1 ELSE 'waiting' END "
                          "WHERE typeof(state) = 'integer'")
        .arg(cases);
}

} // namespace JournalNumberState

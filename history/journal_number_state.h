#pragma once

#include "core/alert_run.h"

#include <QString>

// How the journal names a number's state. It keeps names, not the enum's
// values, so that a version that adds or reorders states reads an older
// journal as it was meant.
namespace JournalNumberState {

QString nameOf(NumberState state);
// A name this version does not know (a later version's journal) reads as
// Waiting: the number is tried again, as a possible duplicate beats a lost SMS.
NumberState named(const QString& name);
// The states that still have something to do, as an SQL list of names.
QString openStatesSql();
// Journals of earlier versions kept the enum's values in this order: the
// statement that names them, run at each open.
QString nameOrdinalsSql();

} // namespace JournalNumberState

#pragma once

#include <QString>

// Why a serial port could not be opened for lack of rights, and the fix, in
// Thai for the operator: the group that owns the device (usually "dialout")
// and the command that makes this user a member of it.
QString portPermissionAdvice(const QString& device);

#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A hidden text box that a window keeps as a named string variable.
QLineEdit* addWorkingField(QWidget* parent, const char* name, const QString& initial = {});

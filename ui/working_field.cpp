/*
 * Creates a line edit that stays hidden, owned by its parent and findable by name.
 */
#include "ui/working_field.h"

#include <QLineEdit>

QLineEdit* addWorkingField(QWidget* parent, const char* name, const QString& initial)
{
    auto* field = new QLineEdit(initial, parent);
    field->setObjectName(QLatin1String(name));
    field->hide();
    return field;
}

#pragma once

#include <QGenericArgument>
#include <QString>

class QObject;

namespace korvath {

// The window loaded under `name` (lower case), or none.
QObject* LoadedForm(const char* name);

// Calls the invokable `method` of the window loaded under `name`, the way the
// program reaches windows of other subsystems by name. A window that is not
// loaded yet, or lacks the method, gives one log line naming both and false.
bool CallForm(const char* name, const char* method, QGenericArgument a1 = QGenericArgument(),
              QGenericArgument a2 = QGenericArgument(), QGenericArgument a3 = QGenericArgument());

// Whether the window loaded under `name` is shown; a window not loaded is not.
bool FormVisible(const char* name);

}  // namespace korvath

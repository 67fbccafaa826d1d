#pragma once

#include <QString>
#include <functional>

namespace korvath {

// Some windows load on first use, as the window code of the program reaches
// a window by its name: the window target installs a loader per name (lower
// case), and the logic asks for the window before calling it.
using FormLoad = std::function<void()>;
void SetFormLoad(const QString& name, FormLoad load);

// Runs the loader of `name` unless the window is loaded; false, logged, when
// it is still not loaded afterwards.
bool LoadForm(const QString& name);

}  // namespace korvath

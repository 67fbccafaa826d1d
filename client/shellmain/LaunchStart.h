#pragma once

#include <QString>
#include <functional>

namespace korvath {

// The one place where the client starts the updater `launch`: detached, with
// no arguments and never through a shell. Tests install a recorder instead.
using LaunchStartHook = std::function<bool(const QString& program)>;

// An empty hook puts the default back.
void SetLaunchStartHook(LaunchStartHook hook);
// Starts `program` (the full path of `launch`); false when it could not start.
bool StartLaunch(const QString& program);
// The start itself, whatever hook is installed: detached, in the program's
// folder, without arguments.
bool StartLaunchDetached(const QString& program);

}  // namespace korvath

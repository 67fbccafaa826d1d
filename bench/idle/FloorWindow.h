#pragma once

#include <QList>

namespace idlebench {

// The floor under the idle client: an empty Qt window with the timers the
// client runs in its scene (their intervals in ms), each of which does
// nothing. Whatever a program with that window and those wake-ups costs on
// this machine at this moment (the toolkit, the display, the load on the
// other cores) it costs too. Prints "ready" on standard output once shown.
int RunFloorWindow(int argc, char** argv, const QList<int>& intervalsMs);

}  // namespace idlebench

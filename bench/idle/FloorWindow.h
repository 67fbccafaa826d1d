#pragma once

#include <QList>

namespace idlebench {

// A window beside the idle client: an empty Qt window with timers of the
// given intervals in ms, each of which does nothing. Without timers it is the
// machine's floor: whatever a program with a window costs on this machine at
// this moment (the toolkit, the display, the load on the other cores). With
// the timers the client runs in its scene it shows what those wake-ups alone
// cost above that floor. With `drawEveryMs`, the timer of that interval
// changes a 40 x 40 picture at each tick, as the client's turning logo does:
// what a window's process spends to paint and hand over that frame alone.
// Prints "ready" on standard output once shown.
int RunFloorWindow(int argc, char** argv, const QList<int>& intervalsMs, int drawEveryMs = 0);

}  // namespace idlebench

/*
 * Tells whether War3 is in front by going from the foreground window to its process id and on to
 * that process's name; an installed war3Foreground answers instead.
 */
#include "client/game/gamestateapi/GameStartState.h"

#include "platform/process/ProcessList.h"
#include "platform/window/WindowService.h"

namespace korvath {

bool IsWar3Foreground() {
    if (GameStart().war3Foreground) return GameStart().war3Foreground();
    platform::WindowService& windows = platform::Windows();
    const platform::WindowId front = windows.ForegroundWindow();
    if (front == 0) return false;
    const int32_t pid = windows.WindowProcessId(front);
    if (pid <= 0) return false;
    for (const platform::ProcessEntry& entry : platform::RunningProcesses()) {
        // The first entry with this id decides; a zombie counts as not running.
        if (entry.pid == pid) return !entry.zombie && entry.name.compare(QStringLiteral("War3.exe"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

}  // namespace korvath

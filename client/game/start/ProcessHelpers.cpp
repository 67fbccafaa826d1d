/*
 * Finds living processes by program name and passes restore, minimise and maximise requests to two
 * windows: the client's own, through its Qt slots, and War3's, through the platform's window
 * service. War3's window is looked up by title and then matched against the living War3 processes
 * before a command goes out. A window id of 0 means no window on this path and ends in no command.
 */
#include "client/game/start/ProcessHelpers.h"

#include "client/ui/WindowRegistry.h"
#include "platform/process/ProcessList.h"
#include "platform/window/WindowService.h"

#include <QMetaObject>

#include <algorithm>

namespace korvath {
namespace {

std::vector<int32_t> LivingPids(const QString& name) {
    std::vector<int32_t> pids;
    for (const platform::ProcessEntry& entry : platform::RunningProcesses()) {
        // A zombie has already ended and only waits to be reaped; counting it would report a
        // program that no longer runs.
        if (!entry.zombie && entry.name.compare(name, Qt::CaseInsensitive) == 0) pids.push_back(entry.pid);
    }
    return pids;
}

QObject* MainWindow() { return ProgramWindows().Forms.value(QStringLiteral("frmmain")).data(); }

void Send(uint64_t window, platform::WindowCommand command) {
    if (window != 0) platform::Windows().SendCommand(window, command);
}

void ApplyState(int32_t state, void (*restore)(uint64_t), void (*minimise)(uint64_t), void (*maximise)(uint64_t),
                uint64_t window) {
    if (state == 0) restore(window);
    if (state == 1) minimise(window);
    if (state == 2) maximise(window);
}

}  // namespace

bool GetProcessIdsByName(const QString& name, int16_t& count, std::vector<int32_t>& ids) {
    const std::vector<int32_t> found = LivingPids(name);
    // Capped at 32767, the most an int16_t holds, and the list is cut to the same length below:
    // 40000 matches give 32767 ids. With no match the count becomes 0 while `ids` keeps its old
    // content.
    count = static_cast<int16_t>(std::min<size_t>(found.size(), INT16_MAX));
    if (found.empty()) return false;
    ids.assign(found.begin(), found.begin() + count);
    return true;
}

void SetFlatWindowState(int32_t state) {
    QObject* main = MainWindow();
    if (!main) return;
    static const char* const kSlots[] = {"showNormal", "showMinimized", "showMaximized"};
    // The range check keeps the index inside the three slot names.
    if (state >= 0 && state <= 2) QMetaObject::invokeMethod(main, kSlots[state]);
}

void SetWar3WindowState(int32_t state) {
    platform::WindowService& windows = platform::Windows();
    uint64_t window = windows.FindTopLevelWindow(kWar3WindowTitle);
    // Only War3's own window; another program's of the same title is left alone.
    if (window != 0) {
        const std::vector<int32_t> war3 = LivingPids(kWar3ProgramName);
        if (std::find(war3.begin(), war3.end(), windows.WindowProcessId(window)) == war3.end()) window = 0;
    }
    ApplyState(state, RestoreWindow, MinWindow, MaxWindow, window);
}

void RestoreWindow(uint64_t window) { Send(window, platform::WindowCommand::Restore); }
void MaxWindow(uint64_t window) { Send(window, platform::WindowCommand::Maximize); }
void MinWindow(uint64_t window) { Send(window, platform::WindowCommand::Minimize); }

}  // namespace korvath

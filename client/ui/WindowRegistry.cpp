#include "client/ui/WindowRegistry.h"

namespace korvath {

WindowRegistry& ProgramWindows() {
    static WindowRegistry windows;
    return windows;
}

void EnterForm(const QString& name, QObject* window) {
    WindowRegistry& windows = ProgramWindows();
    windows.Forms.insert(name, window);
    windows.FormOpen.insert(name, true);
}

void LeaveForm(const QString& name, const QObject* window) {
    WindowRegistry& windows = ProgramWindows();
    if (windows.Forms.value(name) != window) return;
    windows.Forms.remove(name);
    windows.FormOpen.remove(name);
}

}  // namespace korvath

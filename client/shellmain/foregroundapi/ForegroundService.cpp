#include "client/shellmain/foregroundapi/ForegroundService.h"

#include "client/ui/WindowRegistry.h"
#include "platform/clock/Clock.h"

#include <QWidget>

namespace korvath {
namespace {

constexpr uint32_t kMinGapMs = 50;

void RaiseAndActivate(QWidget* window) {
    window->raise();
    window->activateWindow();
}

}  // namespace

ForegroundState& Foreground() {
    static ForegroundState state;
    return state;
}

void SetForeGround(QWidget* hWnd) {
    ForegroundState& state = Foreground();
    const uint32_t now = platform::TimeGetTime();
    if (platform::TicksBetween(state.lastActed, now) <= kMinGapMs) return;
    state.lastActed = now;
    const WindowRegistry& windows = ProgramWindows();
    if (!windows.FormOpen.value(QStringLiteral("frmmain"))) return;
    const BringToFront bring = state.bringToFront ? state.bringToFront : BringToFront(RaiseAndActivate);
    if (auto* main = qobject_cast<QWidget*>(windows.Forms.value(QStringLiteral("frmmain")).data())) bring(main);
    if (hWnd) bring(hWnd);
}

}  // namespace korvath

#pragma once

#include "platform/window/WindowService.h"

#include <memory>

namespace platform {

// The windows of an X11 display, through the window manager's standard
// properties (_NET_CLIENT_LIST, _NET_WM_NAME, _NET_WM_PID, _NET_ACTIVE_WINDOW,
// _NET_WM_STATE), falling back on the root window's children where no
// window manager keeps a list.
class X11WindowService final : public WindowService {
public:
    // A service for the display named by DISPLAY; null when none answers.
    static std::unique_ptr<X11WindowService> Open();
    ~X11WindowService() override;

    WindowId FindTopLevelWindow(const QString& title) override;
    int32_t WindowProcessId(WindowId window) override;
    WindowId ForegroundWindow() override;
    void SendCommand(WindowId window, WindowCommand command) override;

private:
    struct Display;
    explicit X11WindowService(Display* display) : display_(display) {}
    Display* display_;
};

}  // namespace platform

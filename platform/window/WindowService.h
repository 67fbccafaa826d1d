#pragma once

#include <QString>
#include <cstdint>

namespace platform {

// A top-level window of the desktop; 0 is none.
using WindowId = uint64_t;

// The system commands the client sends to a window.
enum class WindowCommand { Restore, Minimize, Maximize };

// The desktop's windows as far as the client looks at other programs' ones.
class WindowService {
public:
    virtual ~WindowService() = default;
    // The first top-level window whose title is exactly `title`; 0 when none.
    virtual WindowId FindTopLevelWindow(const QString& title) = 0;
    // The id of the process that shows the window; 0 when unknown.
    virtual int32_t WindowProcessId(WindowId window) = 0;
    // The window in front; 0 when none.
    virtual WindowId ForegroundWindow() = 0;
    // Asks the window to restore, minimise or maximise itself, and waits
    // until the request is handed over.
    virtual void SendCommand(WindowId window, WindowCommand command) = 0;
};

// A desktop whose windows the program does not see (Qt draws offscreen or
// through Wayland, or no application exists yet): nothing is found and
// nothing is in front.
class NoWindowService final : public WindowService {
public:
    WindowId FindTopLevelWindow(const QString&) override { return 0; }
    int32_t WindowProcessId(WindowId) override { return 0; }
    WindowId ForegroundWindow() override { return 0; }
    void SendCommand(WindowId, WindowCommand) override {}
};

// The process's service: X11 on Qt's own connection when Qt draws through X,
// else none; a test can install its own.
WindowService& Windows();
void SetWindowService(WindowService* service);

}  // namespace platform

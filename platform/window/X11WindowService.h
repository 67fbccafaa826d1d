#pragma once

#include "platform/window/WindowService.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace platform {

// The windows of an X11 display, through the window manager's standard
// properties (_NET_CLIENT_LIST, _NET_WM_NAME, _NET_WM_PID, _NET_ACTIVE_WINDOW,
// _NET_WM_STATE), falling back on the root window's children where no
// window manager keeps a list. Other programs' windows close whenever they
// like, also between two questions about one: every request is checked and
// waited for, a refusal of the server answers none, and no error of ours
// reaches the event queue of whoever else reads the connection.
class X11WindowService final : public WindowService {
public:
    // The service on the display Qt draws on, over Qt's own connection; null
    // unless Qt draws through X. (Drawn offscreen or through Wayland, the
    // windows are none of that display's, whatever DISPLAY names.)
    static std::unique_ptr<X11WindowService> ForQtDisplay();
    // Over `connection`, which outlives the service, on its screen `screen`.
    X11WindowService(xcb_connection_t* connection, int screen);

    WindowId FindTopLevelWindow(const QString& title) override;
    int32_t WindowProcessId(WindowId window) override;
    WindowId ForegroundWindow() override;
    void SendCommand(WindowId window, WindowCommand command) override;

private:
    // The atom of `name`; 0 when the server does not answer.
    uint32_t Atom(const char* name);
    // The values of a 32-bit property; none when the window or the property
    // is missing.
    std::vector<uint32_t> Cardinals(uint32_t window, uint32_t property, uint32_t type);
    // The bytes of an 8-bit property of the given type.
    QByteArray Text(uint32_t window, uint32_t property, uint32_t type);
    QString Title(uint32_t window);
    std::vector<uint32_t> TopLevelWindows();
    // Asks the window manager to add (true) or remove the maximised state.
    void SendMaximised(uint32_t window, bool add);

    xcb_connection_t* connection_;
    uint32_t root_ = 0;
    QHash<QByteArray, uint32_t> atoms_;
};

}  // namespace platform

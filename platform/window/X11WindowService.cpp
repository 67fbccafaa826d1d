#include "platform/window/X11WindowService.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace platform {

struct X11WindowService::Display {
    ::Display* x = nullptr;
};

namespace {

Atom Intern(::Display* x, const char* name) { return XInternAtom(x, name, False); }

// The values of a 32-bit-format property (longs on the client side).
std::vector<unsigned long> Cardinals(::Display* x, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

QString Title(::Display* x, Window window) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(x, window, Intern(x, "_NET_WM_NAME"), 0, 1024, False, Intern(x, "UTF8_STRING"), &actualType,
                           &format, &count, &after, &data) == Success &&
        data && format == 8) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    }
    if (data) XFree(data);
    if (!title.isEmpty()) return title;
    char* name = nullptr;
    if (XFetchName(x, window, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

std::vector<Window> TopLevelWindows(::Display* x) {
    const Window root = DefaultRootWindow(x);
    std::vector<Window> windows;
    for (unsigned long id : Cardinals(x, root, Intern(x, "_NET_CLIENT_LIST"), XA_WINDOW)) windows.push_back(id);
    if (!windows.empty()) return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, root, &rootReturn, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

void SendState(::Display* x, Window window, long action) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(x, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;  // 0 remove, 1 add
    event.xclient.data.l[1] = static_cast<long>(Intern(x, "_NET_WM_STATE_MAXIMIZED_VERT"));
    event.xclient.data.l[2] = static_cast<long>(Intern(x, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    event.xclient.data.l[3] = 1;
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

std::unique_ptr<X11WindowService> X11WindowService::Open() {
    ::Display* x = XOpenDisplay(nullptr);
    if (!x) return nullptr;
    return std::unique_ptr<X11WindowService>(new X11WindowService(new Display{x}));
}

X11WindowService::~X11WindowService() {
    XCloseDisplay(display_->x);
    delete display_;
}

WindowId X11WindowService::FindTopLevelWindow(const QString& title) {
    for (const Window window : TopLevelWindows(display_->x)) {
        if (Title(display_->x, window) == title) return window;
    }
    return 0;
}

int32_t X11WindowService::WindowProcessId(WindowId window) {
    if (window == 0) return 0;
    const auto pid = Cardinals(display_->x, window, Intern(display_->x, "_NET_WM_PID"), XA_CARDINAL);
    return pid.empty() ? 0 : static_cast<int32_t>(pid.front());
}

WindowId X11WindowService::ForegroundWindow() {
    ::Display* x = display_->x;
    const auto active = Cardinals(x, DefaultRootWindow(x), Intern(x, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
    if (!active.empty()) return active.front();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

void X11WindowService::SendCommand(WindowId window, WindowCommand command) {
    if (window == 0) return;
    ::Display* x = display_->x;
    switch (command) {
        case WindowCommand::Minimize:
            XIconifyWindow(x, window, DefaultScreen(x));
            break;
        case WindowCommand::Restore:
            SendState(x, window, 0);
            XMapRaised(x, window);
            break;
        case WindowCommand::Maximize:
            XMapRaised(x, window);
            SendState(x, window, 1);
            break;
    }
    // A sent, not posted, request: wait until the server has it.
    XSync(x, False);
}

}  // namespace platform

#include "platform/window/X11WindowService.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>

namespace platform {
namespace {

// ICCCM's state of a minimised window, as WM_CHANGE_STATE asks for it.
constexpr uint32_t kIconicState = 3;
// _NET_WM_STATE's actions, and the source of a request: a program.
constexpr uint32_t kStateRemove = 0;
constexpr uint32_t kStateAdd = 1;
constexpr uint32_t kSourceProgram = 1;

// A reply of xcb, freed with the C library as xcb allocates it.
template <typename Reply>
struct Freed {
    explicit Freed(Reply* reply) : reply(reply) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* reply;
};

// Whether the server carried out the request; its refusal is dropped here.
bool Done(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

// A message to the window manager about `window`, sent to the root as the
// window manager standards ask.
xcb_void_cookie_t SendToManager(xcb_connection_t* connection, uint32_t root, uint32_t window, uint32_t type,
                                const uint32_t (&data)[5]) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    return xcb_send_event_checked(connection, 0, root,
                                  XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                  reinterpret_cast<const char*>(&event));
}

}  // namespace

std::unique_ptr<X11WindowService> X11WindowService::ForQtDisplay() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    ::Display* display = x11->display();
    return std::make_unique<X11WindowService>(x11->connection(), display ? XDefaultScreen(display) : 0);
}

X11WindowService::X11WindowService(xcb_connection_t* connection, int screen) : connection_(connection) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screen) {
            root_ = it.data->root;
            break;
        }
    }
}

uint32_t X11WindowService::Atom(const char* name) {
    const QByteArray key(name);
    if (const auto known = atoms_.constFind(key); known != atoms_.constEnd()) return *known;
    const Freed reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(key.size()), key.constData()), nullptr));
    if (!reply.reply) return XCB_ATOM_NONE;
    atoms_.insert(key, reply.reply->atom);
    return reply.reply->atom;
}

std::vector<uint32_t> X11WindowService::Cardinals(uint32_t window, uint32_t property, uint32_t type) {
    std::vector<uint32_t> values;
    if (window == 0 || property == XCB_ATOM_NONE) return values;
    const Freed reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 4096), nullptr));
    if (!reply.reply || reply.reply->format != 32) return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.reply));
    values.assign(data, data + xcb_get_property_value_length(reply.reply) / 4);
    return values;
}

QByteArray X11WindowService::Text(uint32_t window, uint32_t property, uint32_t type) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return {};
    const Freed reply(
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr));
    if (!reply.reply || reply.reply->format != 8) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.reply)),
                      xcb_get_property_value_length(reply.reply));
}

QString X11WindowService::Title(uint32_t window) {
    const QByteArray utf8 = Text(window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"));
    if (!utf8.isEmpty()) return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(Text(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

std::vector<uint32_t> X11WindowService::TopLevelWindows() {
    std::vector<uint32_t> windows = Cardinals(root_, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!windows.empty() || root_ == 0) return windows;
    const Freed tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree.reply) return windows;
    const uint32_t* children = xcb_query_tree_children(tree.reply);
    windows.assign(children, children + xcb_query_tree_children_length(tree.reply));
    return windows;
}

WindowId X11WindowService::FindTopLevelWindow(const QString& title) {
    for (const uint32_t window : TopLevelWindows()) {
        if (Title(window) == title) return window;
    }
    return 0;
}

int32_t X11WindowService::WindowProcessId(WindowId window) {
    if (window == 0 || window > UINT32_MAX) return 0;
    const auto pid = Cardinals(static_cast<uint32_t>(window), Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return pid.empty() ? 0 : static_cast<int32_t>(pid.front());
}

WindowId X11WindowService::ForegroundWindow() {
    const auto active = Cardinals(root_, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (!active.empty()) return active.front();
    const Freed focus(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (!focus.reply || focus.reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
    return focus.reply->focus;
}

void X11WindowService::SendMaximised(uint32_t window, bool add) {
    const uint32_t data[5] = {add ? kStateAdd : kStateRemove, Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                              Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourceProgram, 0};
    Done(connection_, SendToManager(connection_, root_, window, Atom("_NET_WM_STATE"), data));
}

void X11WindowService::SendCommand(WindowId window, WindowCommand command) {
    if (window == 0 || window > UINT32_MAX || root_ == 0) return;
    const auto id = static_cast<uint32_t>(window);
    // Mapped and on top of its siblings, as a restored or maximised window is.
    const auto raise = [this, id] {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        Done(connection_, xcb_configure_window_checked(connection_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above));
        Done(connection_, xcb_map_window_checked(connection_, id));
    };
    // Each request is waited for: a sent, not posted, request.
    switch (command) {
        case WindowCommand::Minimize: {
            const uint32_t data[5] = {kIconicState, 0, 0, 0, 0};
            Done(connection_, SendToManager(connection_, root_, id, Atom("WM_CHANGE_STATE"), data));
            break;
        }
        case WindowCommand::Restore:
            SendMaximised(id, false);
            raise();
            break;
        case WindowCommand::Maximize:
            raise();
            SendMaximised(id, true);
            break;
    }
}

}  // namespace platform

// The X11 window service against a private virtual display (Xvfb) with no
// window manager: the test's own connection makes the windows, and stands
// in for the window manager to see the requests the service sends; the
// service has a connection of its own, as it has Qt's in the program.
#include "platform/window/X11WindowService.h"
#include "testkit/display/VirtualDisplay.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class X11Service : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testkit::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        const QString failure = display_.Start(QStringLiteral("640x480x24"), 30000);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        const QByteArray name = display_.Name().toLocal8Bit();
        x_ = XOpenDisplay(name.constData());
        ASSERT_NE(x_, nullptr);
        int screen = 0;
        connection_ = xcb_connect(name.constData(), &screen);
        ASSERT_EQ(xcb_connection_has_error(connection_), 0);
        service_ = std::make_unique<platform::X11WindowService>(connection_, screen);
    }
    void TearDown() override {
        service_.reset();
        if (connection_) xcb_disconnect(connection_);
        if (x_) XCloseDisplay(x_);
    }

    Atom Intern(const char* name) const { return XInternAtom(x_, name, False); }

    // A mapped top-level window; `utf8Title` as _NET_WM_NAME, else `title`
    // as the plain WM_NAME; `pid` as _NET_WM_PID unless 0.
    Window MakeWindow(const char* title, bool utf8Title, long pid) {
        const Window window = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 100, 80, 0, 0, 0);
        if (utf8Title) {
            XChangeProperty(x_, window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(title), static_cast<int>(strlen(title)));
        } else {
            XStoreName(x_, window, title);
        }
        if (pid != 0) {
            XChangeProperty(x_, window, Intern("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XMapWindow(x_, window);
        XSync(x_, False);
        return window;
    }

    // A window manager's list of windows (or its window in front).
    void SetRootWindows(const char* property, const std::vector<Window>& windows) {
        std::vector<long> ids(windows.begin(), windows.end());
        XChangeProperty(x_, DefaultRootWindow(x_), Intern(property), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()), static_cast<int>(ids.size()));
        XSync(x_, False);
    }

    // The client messages sent to the root window since the last call.
    std::vector<XClientMessageEvent> RootMessages() {
        XSync(x_, False);
        std::vector<XClientMessageEvent> messages;
        while (XPending(x_) > 0) {
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type == ClientMessage) messages.push_back(event.xclient);
        }
        return messages;
    }

    // What reached the event queue of the service's connection: the events
    // and errors that whoever else reads it (Qt, in the program) would get.
    int QueuedOnTheServicesConnection() {
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::free(event);
            ++count;
        }
        return count;
    }

    testkit::VirtualDisplay display_;
    Display* x_ = nullptr;
    xcb_connection_t* connection_ = nullptr;
    std::unique_ptr<platform::X11WindowService> service_;
};

TEST_F(X11Service, FindsWindowsByTitleAndTellsTheirProcess) {
    const Window war3 = MakeWindow("Warcraft III", true, getpid());
    const Window other = MakeWindow("魔兽争霸", false, 0);
    MakeWindow("Warcraft III (2)", true, 4242);

    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("Warcraft III")), war3);
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("魔兽争霸")), other) << "the plain name counts";
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("Warcraft")), 0u) << "titles match whole";
    EXPECT_EQ(service_->WindowProcessId(war3), getpid());
    EXPECT_EQ(service_->WindowProcessId(other), 0);
    EXPECT_EQ(service_->WindowProcessId(0), 0);

    // A window manager's list, when there is one, is the list looked at.
    SetRootWindows("_NET_CLIENT_LIST", {other});
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("Warcraft III")), 0u);
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("魔兽争霸")), other);
}

TEST_F(X11Service, ForegroundIsTheActiveWindowElseTheFocus) {
    const Window war3 = MakeWindow("Warcraft III", true, getpid());
    const Window other = MakeWindow("Other", true, 0);
    XSetInputFocus(x_, war3, RevertToParent, CurrentTime);
    XSync(x_, False);
    EXPECT_EQ(service_->ForegroundWindow(), war3) << "no window manager: the focus";

    SetRootWindows("_NET_ACTIVE_WINDOW", {other});
    EXPECT_EQ(service_->ForegroundWindow(), other);
}

TEST_F(X11Service, CommandsReachTheWindowManagerAsItsStandardRequests) {
    const Window war3 = MakeWindow("Warcraft III", true, getpid());
    // Only one client may redirect the root's requests: the test is the
    // window manager.
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(x_, False);
    RootMessages();

    const long add = 1;
    const long remove = 0;
    struct Case {
        platform::WindowCommand command;
        const char* request;
        long first;  // the state change, or the new ICCCM state
    };
    const Case cases[] = {
        {platform::WindowCommand::Minimize, "WM_CHANGE_STATE", IconicState},
        {platform::WindowCommand::Maximize, "_NET_WM_STATE", add},
        {platform::WindowCommand::Restore, "_NET_WM_STATE", remove},
    };
    for (const Case& c : cases) {
        service_->SendCommand(war3, c.command);
        const std::vector<XClientMessageEvent> messages = RootMessages();
        ASSERT_EQ(messages.size(), 1u) << c.request;
        EXPECT_EQ(messages[0].window, war3) << c.request;
        EXPECT_EQ(messages[0].message_type, Intern(c.request)) << c.request;
        EXPECT_EQ(messages[0].data.l[0], c.first) << c.request;
        if (c.request == std::string("_NET_WM_STATE")) {
            EXPECT_EQ(static_cast<Atom>(messages[0].data.l[1]), Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
            EXPECT_EQ(static_cast<Atom>(messages[0].data.l[2]), Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
        }
    }
    service_->SendCommand(0, platform::WindowCommand::Maximize);
    EXPECT_TRUE(RootMessages().empty()) << "no window: no request";
}

// Another program's window closes whenever it likes, also between the
// window manager's naming it and the service's question about it (the game
// watch asks for the window in front and then for its process): every
// question about it answers none, and the process goes on.
TEST_F(X11Service, AWindowThatHasGoneAnswersNoneAndTheProcessGoesOn) {
    const Window war3 = MakeWindow("Warcraft III", true, getpid());
    const Window gone = MakeWindow("Warcraft III", true, getpid());
    SetRootWindows("_NET_CLIENT_LIST", {gone, war3});
    SetRootWindows("_NET_ACTIVE_WINDOW", {gone});
    XDestroyWindow(x_, gone);
    XSync(x_, False);
    // An id the server never gave out.
    const platform::WindowId unknown = 0x1fffff42;

    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("Warcraft III")), war3) << "the listed window that went is passed";
    EXPECT_EQ(service_->ForegroundWindow(), gone) << "the window manager has not noticed yet";
    const std::function<void(platform::WindowId)> questions[] = {
        [&](platform::WindowId w) { EXPECT_EQ(service_->WindowProcessId(w), 0) << w; },
        [&](platform::WindowId w) { service_->SendCommand(w, platform::WindowCommand::Minimize); },
        [&](platform::WindowId w) { service_->SendCommand(w, platform::WindowCommand::Restore); },
        [&](platform::WindowId w) { service_->SendCommand(w, platform::WindowCommand::Maximize); },
    };
    for (const platform::WindowId window : {static_cast<platform::WindowId>(gone), unknown}) {
        for (const auto& ask : questions) ask(window);
    }
    EXPECT_EQ(QueuedOnTheServicesConnection(), 0) << "no refusal reaches the connection's event queue";
    // The connection still serves the next questions.
    EXPECT_EQ(service_->WindowProcessId(war3), getpid());
    SetRootWindows("_NET_ACTIVE_WINDOW", {war3});
    EXPECT_EQ(service_->ForegroundWindow(), war3);
}

}  // namespace

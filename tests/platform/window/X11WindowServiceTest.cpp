// The X11 window service against a private virtual display (Xvfb) with no
// window manager: the test's own connection makes the windows, and stands
// in for the window manager to see the requests the service sends.
#include "platform/window/X11WindowService.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class X11Service : public ::testing::Test {
protected:
    void SetUp() override {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
        // Xvfb picks a free display and names it on the descriptor given.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("640x480x24")});
        ASSERT_TRUE(server_.waitForStarted(30000));
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(30000)) number += server_.readAllStandardOutput();
        ASSERT_TRUE(number.contains('\n')) << "Xvfb named no display";
        previousDisplay_ = qgetenv("DISPLAY");
        displaySet_ = true;
        qputenv("DISPLAY", ":" + number.trimmed());
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        service_ = platform::X11WindowService::Open();
        ASSERT_NE(service_, nullptr);
    }
    void TearDown() override {
        service_.reset();
        if (x_) XCloseDisplay(x_);
        if (displaySet_) qputenv("DISPLAY", previousDisplay_);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(30000);
        }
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

    QProcess server_;
    QByteArray previousDisplay_;
    bool displaySet_ = false;
    Display* x_ = nullptr;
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
    const long listed[] = {static_cast<long>(other)};
    XChangeProperty(x_, DefaultRootWindow(x_), Intern("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(listed), 1);
    XSync(x_, False);
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("Warcraft III")), 0u);
    EXPECT_EQ(service_->FindTopLevelWindow(QStringLiteral("魔兽争霸")), other);
}

TEST_F(X11Service, ForegroundIsTheActiveWindowElseTheFocus) {
    const Window war3 = MakeWindow("Warcraft III", true, getpid());
    const Window other = MakeWindow("Other", true, 0);
    XSetInputFocus(x_, war3, RevertToParent, CurrentTime);
    XSync(x_, False);
    EXPECT_EQ(service_->ForegroundWindow(), war3) << "no window manager: the focus";

    const long active[] = {static_cast<long>(other)};
    XChangeProperty(x_, DefaultRootWindow(x_), Intern("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(active), 1);
    XSync(x_, False);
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

}  // namespace

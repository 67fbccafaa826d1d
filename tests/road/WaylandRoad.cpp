// The client program on a Wayland desktop, as a new user of such a desktop
// starts it: a compositor that runs XWayland for X programs (weston,
// headless, on a runtime folder of the test's own), its Wayland socket and
// the XWayland display both named, no platform chosen. The client draws
// through X, where its windows, masks and the window service hold: its login
// window shows on the X display, the user types there, and the login reaches
// the stand-in.
#include "QuickStartScreen.h"
#include "RoadFixture.h"

#include "client/shellmain/ClientTitles.h"
#include "testkit/display/ChildOfThisProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, KeyPress) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace korvath::road {
namespace {

// The compositor's windows come and go on their own (its shell's panels):
// a question about one that went is no failure of the test's.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A Wayland compositor without a screen, with XWayland.
class WaylandDesktop {
public:
    explicit WaylandDesktop(const TestBound& bound) : bound_(bound) {}
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;
    ~WaylandDesktop() {
        ReleaseHeldDisplays();
        if (x_) {
            XCloseDisplay(x_);
            XSetErrorHandler(previousHandler_);
        }
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            if (!compositor_.waitForFinished(bound_.RemainingInTearDownMs() / 2)) compositor_.kill();
            compositor_.waitForFinished(bound_.RemainingInTearDownMs());
        }
    }

    // Whether weston and XWayland are installed (scripts/install-deps.sh
    // installs both).
    static bool Installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty();
    }

    // Starts the compositor and connects to its X display; answers why it
    // could not, or nothing.
    QString Start(int withinMs) {
        if (!runtime_.isValid()) return QStringLiteral("no runtime folder");
        // XWayland's display is a socket in the X servers' shared folder,
        // which weston does not make: on a machine where no X server ran
        // since the start it is missing, and made here as an X server makes
        // it (everyone's, sticky). It stays, as the X servers' folder does.
        if (!QFileInfo::exists(QLatin1String(kXSockets)) && ::mkdir(kXSockets, 01777) == 0) ::chmod(kXSockets, 01777);
        HoldDisplaysWestonCannotTake();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) env.remove(QLatin1String(name));
        compositor_.setProcessEnvironment(env);
        compositor_.setProcessChannelMode(QProcess::MergedChannels);
        testkit::EndWithThisProcess(compositor_);
        compositor_.start(
            QStandardPaths::findExecutable(QStringLiteral("weston")),
            {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--xwayland"),
             QStringLiteral("--socket=") + kSocket, QStringLiteral("--idle-time=0"), QStringLiteral("--no-config")});
        // XWayland's display is named once the compositor has taken its socket.
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        const QDeadlineTimer deadline(withinMs);
        while (display_.isEmpty() && !deadline.hasExpired() && compositor_.state() != QProcess::NotRunning) {
            compositor_.waitForReadyRead(200);
            log_ += QString::fromLocal8Bit(compositor_.readAll());
            display_ = listening.match(log_).captured(1);
        }
        ReleaseHeldDisplays();
        if (display_.isEmpty()) return QStringLiteral("weston did not start here:\n") + log_;
        x_ = XOpenDisplay(display_.toLocal8Bit().constData());
        if (!x_) return QStringLiteral("XWayland did not answer on ") + display_ + QStringLiteral(":\n") + log_;
        previousHandler_ = XSetErrorHandler(IgnoreXErrors);
        return {};
    }

    // `base` for a program started on this desktop as a Wayland session
    // starts it: both displays named, the session's kind said, no platform
    // chosen.
    QProcessEnvironment ProgramEnvironment(QProcessEnvironment base) const {
        base.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        base.insert(QStringLiteral("WAYLAND_DISPLAY"), kSocket);
        base.insert(QStringLiteral("DISPLAY"), display_);
        base.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // As on the test's X screens: the web engine's teardown and the
        // desktop libraries' allocations are not the client's to answer for.
        base.insert(QStringLiteral("ASAN_OPTIONS"),
                    base.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
        return base;
    }

    // The viewable X window titled `title` of process `pid`, wherever the
    // compositor's window manager put it (inside its frame); 0 when none.
    Window FindWindow(const QString& title, qint64 pid) { return Find(DefaultRootWindow(x_), title, pid); }

    // Types `text` (printable ASCII), or presses one key, in `window` as a
    // keyboard would: the keys the X display knows for each character, sent
    // to the window's program.
    void Type(Window window, const QString& text) {
        for (const QChar c : text) Key(window, c.unicode());
    }
    void Key(Window window, KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(x_, symbol);
        // A character on the key's second level ("_" beside "-") takes Shift.
        const bool shifted = XkbKeycodeToKeysym(x_, code, 0, 0) != symbol;
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = x_;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(x_);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = code;
            event.xkey.state = shifted ? ShiftMask : 0;
            XSendEvent(x_, window, False, NoEventMask, &event);
        }
        XSync(x_, False);
    }

    QString Log() const { return log_; }

private:
    static inline const QString kSocket = QStringLiteral("wayland-korvath");
    static constexpr const char* kXSockets = "/tmp/.X11-unix";
    // The display numbers looked at for XWayland's.
    static constexpr int kDisplays = 64;

    // Weston gives XWayland the first display number whose lock file it can
    // make and whose abstract socket is free, and then gives up XWayland
    // altogether where the number's socket file is one it cannot replace:
    // a file another account left in the X servers' shared folder (a server
    // of theirs that ended without its lock). Each such number is held by
    // its abstract socket while weston starts, so that weston passes it as
    // taken and XWayland gets a display of this test's own; nothing in the
    // shared folder is touched.
    void HoldDisplaysWestonCannotTake() {
        if (::geteuid() == 0) return;  // root replaces any file there
        for (int number = 0; number < kDisplays; ++number) {
            const QString file = QStringLiteral("%1/X%2").arg(QLatin1String(kXSockets)).arg(number);
            const QFileInfo left(file);
            if (!left.exists() || left.ownerId() == ::geteuid()) continue;
            const QByteArray name = '\0' + QFile::encodeName(file);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
            const int held = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (held < 0) continue;
            // A number whose abstract socket is in use weston passes anyway.
            if (::bind(held, reinterpret_cast<const sockaddr*>(&address),
                       static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size())) == 0)
                held_ << held;
            else
                ::close(held);
        }
    }
    void ReleaseHeldDisplays() {
        for (const int held : std::as_const(held_)) ::close(held);
        held_.clear();
    }

    QString Title(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QString title;
        if (XGetWindowProperty(x_, window, XInternAtom(x_, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(x_, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
            data && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        if (data) XFree(data);
        return title;
    }
    qint64 Pid(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        qint64 pid = 0;
        if (XGetWindowProperty(x_, window, XInternAtom(x_, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32 && count == 1)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }
    Window Find(Window parent, const QString& title, qint64 pid) {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, parent, &root, &up, &children, &count)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(x_, children[i], &attributes) && attributes.map_state == IsViewable &&
                Title(children[i]) == title && Pid(children[i]) == pid)
                found = children[i];
            else
                found = Find(children[i], title, pid);
        }
        if (children) XFree(children);
        return found;
    }

    const TestBound& bound_;
    QList<int> held_;
    QTemporaryDir runtime_;
    QProcess compositor_;
    QString display_;
    QString log_;
    Display* x_ = nullptr;
    XErrorHandler previousHandler_ = nullptr;
};

class WaylandRoad : public RoadClientProgram {
protected:
    std::string ClientLog() const { return ProgramLog(QDir(program_.path())); }

    // The client program from the test's program folder, against the stand-in.
    void StartOn(const WaylandDesktop& desktop) {
        StartClient([&desktop](QProcessEnvironment env) { return desktop.ProgramEnvironment(std::move(env)); });
    }
};

TEST_F(WaylandRoad, OnAWaylandDesktopTheClientDrawsThroughXWaylandAndLogsIn) {
    WaylandDesktop desktop(bound_);
    if (!WaylandDesktop::Installed()) GTEST_SKIP() << "weston or Xwayland is not installed";
    const QString why = desktop.Start(bound_.RemainingMs());
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    StartOn(desktop);
    ASSERT_TRUE(client_.waitForStarted(bound_.RemainingMs())) << "the client program starts";
    const qint64 pid = client_.processId();

    Window login = 0;
    ASSERT_TRUE(bound_.WaitUntil("the login window shows on the X display", [&] {
        return (login = desktop.FindWindow(ClientWindowTitle, pid)) != 0;
    })) << ClientLog();
    // The account field has the focus: the user types the account, Tab, the
    // password and Return.
    desktop.Type(login, tester_.account);
    desktop.Key(login, XK_Tab);
    desktop.Type(login, tester_.password);
    desktop.Key(login, XK_Return);
    ASSERT_TRUE(bound_.WaitUntil("the login reaches the game server", [&] {
        return !Fields(links_->Game(), 1).isEmpty();
    })) << ClientLog();
    EXPECT_EQ(Fields(links_->Game(), 1).front().value(0), tester_.account);
    // The login window goes, and the main window, of the same title, shows.
    EXPECT_TRUE(bound_.WaitUntil("the main window shows on the X display", [&] {
        const Window shown = desktop.FindWindow(ClientWindowTitle, pid);
        return shown != 0 && shown != login;
    })) << ClientLog();
}

}  // namespace
}  // namespace korvath::road

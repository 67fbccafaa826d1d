// The window service a program gets: the X11 one only where Qt itself draws
// through X, and then on Qt's own display, never on the desktop that DISPLAY
// names. DISPLAY names a trap here: a display number no server holds, whose
// socket counts whoever connects and sends them away at once. Each program
// runs in a child process of its own, as a program has one application
// object and one service.
#include "platform/window/WindowService.h"
#include "testkit/display/VirtualDisplay.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Listens as display ":<n>" would, on the abstract socket that X clients try
// first, for the first n from 600 that no server holds. The test process
// binds it and stays single-threaded, so that the fork of a death test
// copies no thread caught halfway in a lock; the child program serves it.
class DisplayTrap {
public:
    DisplayTrap() {
        for (int n = 600; n < 1000 && fd_ < 0; ++n) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            if (QFileInfo::exists(QString::fromStdString(path))) continue;
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
                fd_ = fd;
                name_ = ":" + QByteArray::number(n);
            } else {
                close(fd);
            }
        }
    }
    ~DisplayTrap() {
        if (fd_ >= 0) close(fd_);
    }
    DisplayTrap(const DisplayTrap&) = delete;
    DisplayTrap& operator=(const DisplayTrap&) = delete;

    QByteArray Name() const { return name_; }

    // Counts whoever connects and sends them away at once: a client that
    // connected waits for the server's greeting until the socket closes, so
    // it is counted before it learns that nothing answers.
    void Serve() {
        if (pipe2(stop_, O_CLOEXEC) != 0) return;
        thread_ = std::thread([this] {
            pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            do {
                Accept();
            } while (poll(waits, 2, -1) >= 0 && (waits[1].revents & POLLIN) == 0);
        });
    }
    // Ends the serving; whoever connected before is counted.
    int Stop() {
        if (!thread_.joinable()) return 0;
        const char stop = 0;
        if (write(stop_[1], &stop, 1) == 1) thread_.join();
        Accept();
        return connections_;
    }

private:
    void Accept() {
        for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;) {
            ++connections_;
            close(client);
        }
    }

    int fd_ = -1;
    int stop_[2] = {-1, -1};
    QByteArray name_;
    std::thread thread_;
    std::atomic<int> connections_{0};
};

// A program with its application object on `platform` (and `display`, for
// X), DISPLAY naming the trap; ends with code 0 when `check` holds and the
// program did not connect to DISPLAY.
template <typename Check>
[[noreturn]] void RunProgram(DisplayTrap& trap, const char* platform, const QByteArray& display, Check check) {
    trap.Serve();
    qputenv("DISPLAY", trap.Name());
    qunsetenv("QT_QPA_PLATFORM");
    QByteArray arguments[] = {"program", "-platform", platform, "-display", display};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                    arguments[4].data()};
    int argc = display.isEmpty() ? 3 : 5;
    bool held = false;
    {
        QGuiApplication app(argc, argv);
        held = check();
    }
    const int connections = trap.Stop();
    if (!held) std::fputs("the window service's answers did not hold\n", stderr);
    if (connections > 0) std::fputs("the window service connected to DISPLAY\n", stderr);
    _exit(held && connections == 0 ? 0 : 1);
}

TEST(WindowServiceChoice, OffscreenTheServiceAnswersNoneAndConnectsNowhere) {
    DisplayTrap trap;
    ASSERT_FALSE(trap.Name().isEmpty()) << "no free display number for the trap";
    EXPECT_EXIT(RunProgram(trap, "offscreen", {},
                           [] {
                               // A window of the program's own, which exists only offscreen.
                               QWindow window;
                               window.setTitle(QStringLiteral("Warcraft III"));
                               window.show();
                               platform::WindowService& windows = platform::Windows();
                               bool none = windows.ForegroundWindow() == 0 &&
                                           windows.FindTopLevelWindow(QStringLiteral("Warcraft III")) == 0 &&
                                           windows.WindowProcessId(window.winId()) == 0;
                               windows.SendCommand(window.winId(), platform::WindowCommand::Minimize);
                               return none;
                           }),
                ::testing::ExitedWithCode(0), "");
}

TEST(WindowServiceChoice, DrawnThroughXTheServiceLooksAtQtsDisplay) {
    DisplayTrap trap;
    ASSERT_FALSE(trap.Name().isEmpty()) << "no free display number for the trap";
    if (!testkit::VirtualDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    testkit::VirtualDisplay server;
    const QString failure = server.Start(QStringLiteral("640x480x24"), 30000);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QByteArray name = server.Name().toLocal8Bit();
    Display* x = XOpenDisplay(name.constData());
    ASSERT_NE(x, nullptr);
    // Another program's window on Qt's display.
    const Window war3 = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 100, 80, 0, 0, 0);
    XStoreName(x, war3, "Warcraft III");
    const long pid = 4242;
    XChangeProperty(x, war3, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(x, war3);
    XSync(x, False);

    EXPECT_EXIT(RunProgram(trap, "xcb", name,
                           [war3] {
                               platform::WindowService& windows = platform::Windows();
                               const platform::WindowId found = windows.FindTopLevelWindow(QStringLiteral("Warcraft III"));
                               return found == war3 && windows.WindowProcessId(found) == 4242;
                           }),
                ::testing::ExitedWithCode(0), "");
    XCloseDisplay(x);
}

}  // namespace

#include "QuickStartScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>

// Xlib last: its macros (None, Bool, KeyPress) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace korvath::road {
namespace {

constexpr QRgb kSeeThrough = 0xFFFFFF;
// The system tray protocol's dock request and XEmbed's first message.
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;
// A docked icon's side, with a pixel of the area around it.
constexpr int kIconSide = 22;

Display* X(void* display) { return static_cast<Display*>(display); }

// A program's windows may go at any moment (the program ends): a request
// that names one is then refused, which is no failure of the test's own.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

QuickStartScreen::~QuickStartScreen() {
    if (display_) XCloseDisplay(X(display_));
}

bool QuickStartScreen::Start(int withinMs) {
    log_ = server_.Start(QStringLiteral("1280x800x24"), withinMs);
    if (!log_.isEmpty()) return false;
    name_ = server_.Name();
    display_ = XOpenDisplay(name_.toLocal8Bit().constData());
    if (!display_) {
        log_ = QStringLiteral("no connection to the X server on ") + name_ + QStringLiteral(":\n") + server_.Log();
        return false;
    }
    XSetErrorHandler(IgnoreErrors);
    // What programs ask of a window manager is sent to the screen's root.
    XSelectInput(X(display_), DefaultRootWindow(X(display_)), StructureNotifyMask | SubstructureNotifyMask);
    int event = 0, error = 0, major = 0, minor = 0;
    if (XTestQueryExtension(X(display_), &event, &error, &major, &minor)) return true;
    log_ = QStringLiteral("the X server has no test-input extension");
    return false;
}

QProcessEnvironment QuickStartScreen::ProgramEnvironment(QProcessEnvironment base) const {
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.insert(QStringLiteral("DISPLAY"), name_);
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The exit code is the program's own: the web engine's teardown frees
    // through a base pointer of another size (as in the test programs
    // that host the web view), and the engine, D-Bus and the X libraries
    // keep allocations until the process ends. The client's own
    // allocations are leak-checked by the tests that run it in-process.
    base.insert(QStringLiteral("ASAN_OPTIONS"),
                base.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
    return base;
}

QImage QuickStartScreen::Picture() {
    Serve();
    Display* display = X(display_);
    if (!display) return QImage();
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes)) return QImage();
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return QImage();
    QImage screen(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x] = qRgb(static_cast<int>((pixel & image->red_mask) >> 16), static_cast<int>((pixel & image->green_mask) >> 8),
                          static_cast<int>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return screen;
}

QList<QPoint> QuickStartScreen::Find(const QImage& screen, const QImage& picture) {
    const QImage shown = screen.convertToFormat(QImage::Format_RGB32);
    const QImage look = picture.convertToFormat(QImage::Format_RGB32);
    QList<QPoint> places;
    // The first pixel that is not see-through anchors the search.
    QPoint anchor(-1, -1);
    for (int y = 0; y < look.height() && anchor.x() < 0; ++y)
        for (int x = 0; x < look.width() && anchor.x() < 0; ++x)
            if ((look.pixel(x, y) & 0xFFFFFF) != kSeeThrough) anchor = QPoint(x, y);
    if (anchor.x() < 0) return places;
    const QRgb first = look.pixel(anchor) & 0xFFFFFF;
    for (int top = 0; top + look.height() <= shown.height(); ++top) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(top + anchor.y()));
        for (int left = 0; left + look.width() <= shown.width(); ++left) {
            if ((row[left + anchor.x()] & 0xFFFFFF) != first) continue;
            bool same = true;
            for (int y = 0; y < look.height() && same; ++y) {
                const auto* want = reinterpret_cast<const QRgb*>(look.constScanLine(y));
                const auto* have = reinterpret_cast<const QRgb*>(shown.constScanLine(top + y)) + left;
                for (int x = 0; x < look.width() && same; ++x)
                    same = (want[x] & 0xFFFFFF) == kSeeThrough || (want[x] & 0xFFFFFF) == (have[x] & 0xFFFFFF);
            }
            if (same) places << QPoint(left + look.width() / 2, top + look.height() / 2);
        }
    }
    return places;
}

QList<QPoint> QuickStartScreen::WaitFor(const QImage& picture, int withinMs, int count) {
    const QDeadlineTimer deadline(withinMs);
    while (!deadline.hasExpired()) {
        const QImage screen = Picture();
        if (screen.isNull()) break;
        const QList<QPoint> places = Find(screen, picture);
        if (places.size() >= count) return places;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    }
    return {};
}

void QuickStartScreen::Move(QPoint at) {
    XTestFakeMotionEvent(X(display_), 0, at.x(), at.y(), CurrentTime);
    XSync(X(display_), False);
}

void QuickStartScreen::Button(QPoint at, unsigned int button) {
    // The press's time on the screen is at least the time it is sent: once
    // the double-click time has passed since the last press went out, the
    // two are apart by more than it whatever the load.
    if (button == lastButton_) {
        const qint64 apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
        while (lastPress_.elapsed() < apart)
            QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(apart - lastPress_.elapsed()));
    }
    Move(at);
    XTestFakeButtonEvent(X(display_), button, True, CurrentTime);
    XTestFakeButtonEvent(X(display_), button, False, CurrentTime);
    XSync(X(display_), False);
    lastButton_ = button;
    lastPress_.start();
}

void QuickStartScreen::Click(QPoint at) { Button(at, Button1); }

void QuickStartScreen::RightClick(QPoint at) { Button(at, Button3); }

void QuickStartScreen::Key(unsigned long keysym) {
    Display* display = X(display_);
    const KeyCode code = XKeysymToKeycode(display, keysym);
    // A character on the key's second level ("_" beside "-") takes Shift.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
}

void QuickStartScreen::Type(const QString& text) {
    // Printable ASCII characters are their own key symbols.
    for (const QChar c : text) Key(c.unicode());
}

void QuickStartScreen::Tab() { Key(XK_Tab); }

void QuickStartScreen::Enter() { Key(XK_Return); }

void QuickStartScreen::Escape() { Key(XK_Escape); }

bool QuickStartScreen::StartWindowManager() {
    Display* display = X(display_);
    if (!display) return false;
    // Only one client of a screen may take its windows' requests.
    XSelectInput(display, DefaultRootWindow(display),
                 StructureNotifyMask | SubstructureNotifyMask | SubstructureRedirectMask);
    XSync(display, False);
    XWindowAttributes attributes;
    managing_ = XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) &&
                (attributes.your_event_mask & SubstructureRedirectMask) != 0;
    return managing_;
}

bool QuickStartScreen::StartTray(QRect place) {
    Display* display = X(display_);
    if (!display || tray_) return false;
    const Window root = DefaultRootWindow(display);
    tray_ = XCreateSimpleWindow(display, root, place.x(), place.y(), static_cast<unsigned>(place.width()),
                                static_cast<unsigned>(place.height()), 0, 0, 0x2C4F86);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, tray_, CWOverrideRedirect, &attributes);
    XMapRaised(display, tray_);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    XSetSelectionOwner(display, selection, tray_, CurrentTime);
    if (XGetSelectionOwner(display, selection) != tray_) return false;
    // Programs that started before learn of the area from this message.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(tray_);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XSync(display, False);
    return true;
}

void QuickStartScreen::Serve() {
    Display* display = X(display_);
    if (!display) return;
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    const Atom xembed = XInternAtom(display, "_XEMBED", False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
            continue;
        }
        if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes{request.x,       request.y,       request.width, request.height,
                                   request.border_width, request.above, request.detail};
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            continue;
        }
        if (event.type != ClientMessage) continue;
        const XClientMessageEvent& message = event.xclient;
        if (message.message_type == changeState && message.data.l[0] == IconicState) {
            ++minimiseRequests_;
            if (managing_) XUnmapWindow(display, message.window);
            continue;
        }
        if (!tray_ || message.window != tray_ || message.message_type != opcode || message.data.l[1] != kRequestDock)
            continue;
        const auto icon = static_cast<Window>(message.data.l[2]);
        if (icons_.contains(icon)) continue;
        // Docked: inside the area, at its size, told so by XEmbed (on which
        // the icon maps itself), and kept should the area go first.
        XAddToSaveSet(display, icon);
        XReparentWindow(display, icon, tray_, 0, 0);
        XMoveResizeWindow(display, icon, 1 + (kIconSide + 2) * static_cast<int>(icons_.size()), 1, kIconSide, kIconSide);
        XEvent embedded{};
        embedded.xclient.type = ClientMessage;
        embedded.xclient.window = icon;
        embedded.xclient.message_type = xembed;
        embedded.xclient.format = 32;
        embedded.xclient.data.l[0] = CurrentTime;
        embedded.xclient.data.l[1] = kEmbeddedNotify;
        embedded.xclient.data.l[3] = static_cast<long>(tray_);
        XSendEvent(display, icon, False, NoEventMask, &embedded);
        XMapRaised(display, icon);
        XSync(display, False);
        icons_ << icon;
    }
}

QList<QRect> QuickStartScreen::TrayIcons() {
    Serve();
    QList<QRect> places;
    Display* display = X(display_);
    for (const Window icon : icons_) {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(display, icon, &attributes) || attributes.map_state != IsViewable ||
            !XTranslateCoordinates(display, icon, DefaultRootWindow(display), 0, 0, &x, &y, &child))
            continue;
        places << QRect(x, y, attributes.width, attributes.height);
    }
    return places;
}

int QuickStartScreen::MinimiseRequests() {
    Serve();
    return minimiseRequests_;
}

std::string ProgramLog(const QDir& folder) {
    std::string log;
    for (const char* name : {"user/korvath.log", "output.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        log += file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(no " + std::string(name) + ")\n";
    }
    return log;
}

}  // namespace korvath::road

#include "QuickStartScreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>

// Xlib last: its macros (None, Bool, KeyPress) clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace korvath::road {
namespace {

constexpr QRgb kSeeThrough = 0xFFFFFF;

Display* X(void* display) { return static_cast<Display*>(display); }

}  // namespace

QuickStartScreen::~QuickStartScreen() {
    if (display_) XCloseDisplay(X(display_));
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
        server_.waitForFinished(10000);
    }
}

bool QuickStartScreen::Start(int withinMs) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        log_ = QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    // The server picks a free display and writes its number once it takes
    // connections; it listens on its local socket only, never on the network.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QDeadlineTimer deadline(withinMs);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    log_ += QString::fromLocal8Bit(server_.readAllStandardError());
    if (!number.endsWith('\n')) return false;
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    display_ = XOpenDisplay(name_.toLocal8Bit().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ && XTestQueryExtension(X(display_), &event, &error, &major, &minor);
}

QImage QuickStartScreen::Picture() {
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

void QuickStartScreen::Click(QPoint at) {
    Move(at);
    XTestFakeButtonEvent(X(display_), 1, True, CurrentTime);
    XTestFakeButtonEvent(X(display_), 1, False, CurrentTime);
    XSync(X(display_), False);
}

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

}  // namespace korvath::road

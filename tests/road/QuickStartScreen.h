#pragma once

#include "testkit/display/VirtualDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <string>

namespace korvath::road {

// A screen of its own for a program under test: an X server in memory
// (Xvfb) that only local programs reach, seen and driven as a user sees and
// drives it: the picture of the whole screen, the mouse and the keyboard
// (through the server's test-input extension). The program's windows are
// found on the picture by the skin pictures they show, as a user finds a
// button by its look. The screen can have a window manager and a
// notification area, as a desktop has, and it notes what the programs ask
// of a window manager that a test checks (minimising).
class QuickStartScreen {
public:
    QuickStartScreen() = default;
    ~QuickStartScreen();
    QuickStartScreen(const QuickStartScreen&) = delete;
    QuickStartScreen& operator=(const QuickStartScreen&) = delete;

    // Starts the X server on a free display and connects to it; answers
    // whether it is ready within `withinMs`.
    bool Start(int withinMs);
    // The display's name, for a program's DISPLAY (":<number>").
    QString Name() const { return name_; }
    // Why the screen did not start, for a failure's message.
    QString Log() const { return log_; }
    // `base` for a Qt program shown on this screen.
    QProcessEnvironment ProgramEnvironment(QProcessEnvironment base) const;

    // The whole screen as it is now; a null picture when the server is gone.
    QImage Picture();

    // Every place where `picture` shows on the screen (its centre), top to
    // bottom, its white pixels (the skin's see-through colour) matching
    // anything.
    static QList<QPoint> Find(const QImage& screen, const QImage& picture);
    // Waits up to `withinMs` for `picture` to show in `count` places at least;
    // answers them as `Find` does, or nothing.
    QList<QPoint> WaitFor(const QImage& picture, int withinMs, int count = 1);

    // The mouse moves to `at`.
    void Move(QPoint at);
    // A left click at `at`. Each click is a click of its own, as a user's
    // clicks seconds apart: a press of the same button as the one before
    // waits out the desktop's double-click time, so that the program never
    // takes it for the second press of a double click.
    void Click(QPoint at);
    // A right click at `at`, of its own as Click is.
    void RightClick(QPoint at);
    // Types `text` (printable ASCII).
    void Type(const QString& text);
    void Tab();
    void Enter();
    void Escape();

    // A window manager of the least kind: the programs' windows map and
    // move when it carries out their requests, a little after they ask, as
    // under a desktop's window manager; a window asked to be minimised goes
    // from the screen. Answers whether no other manager runs.
    bool StartWindowManager();
    // A notification area at `place`: it owns the
    // screen's system tray selection and docks the icons that programs ask
    // it to, side by side from its left, as the system tray protocol says.
    // Answers whether it took the selection.
    bool StartTray(QRect place);
    // The places on the screen of the icons docked so far.
    QList<QRect> TrayIcons();
    // How many times a program asked to minimise one of its windows.
    int MinimiseRequests();

private:
    void Key(unsigned long keysym);
    void Button(QPoint at, unsigned int button);
    // Handles what the programs sent: dock requests, minimise requests and,
    // with the window manager, their windows' requests to map and move.
    void Serve();

    testkit::VirtualDisplay server_;
    QString name_;
    QString log_;
    // The connection (an Xlib `Display*`, kept opaque so that Xlib's macros
    // stay out of the code that includes this header).
    void* display_ = nullptr;
    // The notification area's window and its docked icons (X window ids).
    unsigned long tray_ = 0;
    QList<unsigned long> icons_;
    // The button pressed last and when.
    unsigned int lastButton_ = 0;
    QElapsedTimer lastPress_;
    int minimiseRequests_ = 0;
    bool managing_ = false;
};

// What the client program run from `folder` logged (its log file, and its
// output where the test sends it, "output.txt"), for a failure's message.
std::string ProgramLog(const QDir& folder);

}  // namespace korvath::road

#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>

namespace korvath::road {

// A screen of its own for a program under test: an X server in memory
// (Xvfb) that only local programs reach, seen and driven as a user sees and
// drives it: the picture of the whole screen, the mouse and the keyboard
// (through the server's test-input extension). The program's windows are
// found on the picture by the skin pictures they show, as a user finds a
// button by its look.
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
    // What the X server wrote, for a failure's message.
    QString Log() const { return log_; }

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
    // A left click at `at`.
    void Click(QPoint at);
    // Types `text` (printable ASCII).
    void Type(const QString& text);
    void Tab();
    void Enter();

private:
    void Key(unsigned long keysym);

    QProcess server_;
    QString name_;
    QString log_;
    // The connection (an Xlib `Display*`, kept opaque so that Xlib's macros
    // stay out of the code that includes this header).
    void* display_ = nullptr;
};

}  // namespace korvath::road

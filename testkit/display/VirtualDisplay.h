#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

namespace testkit {

// A private X display for a test: an X server in memory (Xvfb) on a display
// number of the test process's own (the next where another server holds
// it), reachable by local programs only, never over the network.
// It ends with the object, and with the test's process however that ends,
// so that a crashed test leaves no server behind.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether Xvfb is installed (scripts/install-deps.sh installs it).
    static bool Available();
    // The number the next start in this process tries first.
    static int NextNumber();

    // Starts the server with one screen of `screen` ("640x480x24") and waits
    // up to `withinMs` for it to take connections. Answers why it could not
    // (Xvfb missing, no number of its own taken, no display named in time),
    // or nothing.
    QString Start(const QString& screen, int withinMs);
    // The display's name for DISPLAY (":<number>"); empty before a start.
    QString Name() const { return name_; }
    // What the server wrote on its error output so far.
    QString Log();
    qint64 ProcessId() const { return server_.processId(); }

private:
    QString StartOn(const QString& xvfb, int number, const QString& screen, const QDeadlineTimer& deadline);

    QProcess server_;
    QString name_;
    QString log_;
};

}  // namespace testkit

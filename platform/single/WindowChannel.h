#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

namespace platform {

// A top-level window that other programs find by its title, as a window
// system lets them: the program showing the window listens on a local channel
// named after the title (for this user), and another program that finds the
// channel asks the window to come back.

// The channel name of the window titled `title`.
QString WindowChannelName(const QString& title);

// What a finder sends: restore the window from the task bar and bring it to
// the front. One line; the window's program answers with one line of its own,
// then the finder closes the channel.
inline constexpr char kBringToFrontMessage[] = "restore\n";
inline constexpr char kBringToFrontAnswer[] = "restored\n";

enum class FrontAnswer {
    NoWindow,  // no program listens for the title
    Raised,    // the window's program took the request and answered
    NoAnswer,  // a program holds the channel but did not answer in time
};

// Finds the window titled `title` and asks it to come to the front, waiting
// up to `timeoutMs` for the answer. Events of this program run meanwhile, so
// that a window of the same program can answer too.
FrontAnswer AskWindowToFront(const QString& title, int timeoutMs = 3000);

// The same; false only when no program listens for that title.
bool BringWindowToFront(const QString& title, int timeoutMs = 3000);

// The listening side, kept by the program that shows the window.
class WindowChannel final : public QObject {
    Q_OBJECT

public:
    explicit WindowChannel(const QString& title, QObject* parent = nullptr);

    // Starts listening; false when another live program already listens for
    // the same title, or when the channel cannot be made (Failure says why).
    // A channel left behind by a program that ended is taken over.
    bool Listen();
    // Why the last Listen could not make the channel (its file held by
    // another account, a folder in its place, ...); "" when it listens or
    // another program does.
    QString Failure() const { return failure_; }

signals:
    void BringToFrontRequested();

private:
    void Read(class QLocalSocket* socket);

    QString name_;
    QLocalServer server_;
    QString failure_;
};

}  // namespace platform

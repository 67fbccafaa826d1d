#pragma once

#include "platform/userdata/LocalSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;

namespace platform {

// A top-level window that other programs find by its title, as a window
// system lets them: the program showing the window listens on a local channel
// named after the title (for this account and its user data folder), and
// another program that finds the channel asks the window to come back. The
// channel's name lives in a folder of this account's own, and a word on it
// counts only from a program that runs as this account: no other account
// can answer in the window's place or keep it from listening.

// The name of the channel's socket for the window titled `title`, for this
// user data folder.
QString WindowChannelName(const QString& title);

// The channel's path for the window titled `title`: its name in this
// account's socket folder (userdata::AccountSocketPath); "" when this account
// has no folder of its own for it (`why`, when given, then says why).
QString WindowChannelPath(const QString& title, QString* why = nullptr);

// What a finder sends: restore the window from the task bar and bring it to
// the front. One line; the window's program answers with one line of its own,
// then the finder closes the channel.
inline constexpr char kBringToFrontMessage[] = "restore\n";
inline constexpr char kBringToFrontAnswer[] = "restored\n";

enum class FrontAnswer {
    NoWindow,  // no program of this account listens for the title
    Raised,    // the window's program took the request and answered
    NoAnswer,  // a program of this account holds the channel but did not answer in time
};

// Finds the window titled `title` and asks it to come to the front, waiting
// up to `timeoutMs` for the answer. Events of this program run meanwhile, so
// that a window of the same program can answer too. `said`, when given, is
// set to what stood in the way of a window of this account (another
// account's program at the channel, no folder for the channel), else "".
FrontAnswer AskWindowToFront(const QString& title, int timeoutMs = 3000, QString* said = nullptr);

// The same; false only when no program of this account listens for that title.
bool BringWindowToFront(const QString& title, int timeoutMs = 3000, QString* said = nullptr);

// The listening side, kept by the program that shows the window.
class WindowChannel final : public QObject {
    Q_OBJECT

public:
    explicit WindowChannel(const QString& title, QObject* parent = nullptr);
    ~WindowChannel() override;

    // Starts listening; false when a live program of this account already
    // listens for the same title, or when the channel cannot be had (Failure
    // says why). A channel left behind by a program of this account that
    // ended is taken over.
    bool Listen();
    // Why the last Listen could not have the channel; "" when it listens or
    // a program of this account does.
    QString Failure() const { return failure_; }
    // The last Listen found the channel's name or its folder another
    // account's, or this account has no folder of its own for it: nothing of
    // this account's is wrong, and its program goes on without the channel.
    bool Unavailable() const { return unavailable_; }

signals:
    void BringToFrontRequested();
    // A program of another account reached the channel and was sent away.
    void TurnedAway(const QString& what);

private:
    void Accept();
    void Read(QLocalSocket* socket);

    QString title_;
    QString path_;
    userdata::LocalListener listener_;
    QSocketNotifier* notifier_ = nullptr;
    QString failure_;
    bool unavailable_ = false;
};

}  // namespace platform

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
// the front. One line, then the finder closes the channel.
inline constexpr char kBringToFrontMessage[] = "restore\n";

// Finds the window titled `title` and asks it to come to the front. False
// when no program listens for that title.
bool BringWindowToFront(const QString& title, int timeoutMs = 1000);

// The listening side, kept by the program that shows the window.
class WindowChannel final : public QObject {
    Q_OBJECT

public:
    explicit WindowChannel(const QString& title, QObject* parent = nullptr);

    // Starts listening; false when another live program already listens for
    // the same title. A channel left behind by a program that ended is taken over.
    bool Listen();

signals:
    void BringToFrontRequested();

private:
    void Read(class QLocalSocket* socket);

    QString name_;
    QLocalServer server_;
};

}  // namespace platform

#include "platform/single/WindowChannel.h"

#include "platform/paths/ProgramPaths.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace platform {

QString WindowChannelName(const QString& title) {
    // The user's data folder scopes the name to the user (and lets tests run
    // side by side); the hash keeps blanks and Chinese out of the socket path.
    const QByteArray key = (UserDataFolder() + QLatin1Char('\n') + title).toUtf8();
    return QStringLiteral("korvath-window-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

bool BringWindowToFront(const QString& title, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(WindowChannelName(title));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kBringToFrontMessage);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

WindowChannel::WindowChannel(const QString& title, QObject* parent)
    : QObject(parent), name_(WindowChannelName(title)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
            Read(socket);
        }
    });
}

bool WindowChannel::Listen() {
    if (server_.listen(name_)) return true;
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200)) return false;
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void WindowChannel::Read(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (socket->readLine() == kBringToFrontMessage) emit BringToFrontRequested();
    }
}

}  // namespace platform

#include "platform/single/WindowChannel.h"

#include "platform/paths/ProgramPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>

namespace platform {
namespace {

// Short enough that a listener in this same program (tests) is served promptly.
constexpr int kAnswerPollMs = 20;

}  // namespace

QString WindowChannelName(const QString& title) {
    // The user's data folder scopes the name to the user (and lets tests run
    // side by side); the hash keeps blanks and Chinese out of the socket path.
    const QByteArray key = (UserDataFolder() + QLatin1Char('\n') + title).toUtf8();
    return QStringLiteral("korvath-window-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

FrontAnswer AskWindowToFront(const QString& title, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(WindowChannelName(title));
    if (!socket.waitForConnected(timeoutMs)) return FrontAnswer::NoWindow;
    socket.write(kBringToFrontMessage);
    QElapsedTimer waited;
    waited.start();
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && waited.elapsed() < timeoutMs) {
        socket.waitForReadyRead(kAnswerPollMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents, kAnswerPollMs);
    }
    const bool answered = socket.canReadLine() && socket.readLine() == kBringToFrontAnswer;
    socket.disconnectFromServer();
    return answered ? FrontAnswer::Raised : FrontAnswer::NoAnswer;
}

bool BringWindowToFront(const QString& title, int timeoutMs) {
    return AskWindowToFront(title, timeoutMs) != FrontAnswer::NoWindow;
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
    failure_.clear();
    if (server_.listen(name_)) return true;
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(200)) return false;
    QLocalServer::removeServer(name_);
    if (server_.listen(name_)) return true;
    // Where Qt makes a channel of a plain name.
    const QString path = QDir(QDir::tempPath()).filePath(name_);
    failure_ = QStringLiteral("\"%1\": %2").arg(path, server_.errorString());
    return false;
}

void WindowChannel::Read(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (socket->readLine() != kBringToFrontMessage) continue;
        emit BringToFrontRequested();
        socket->write(kBringToFrontAnswer);
        socket->flush();
    }
}

}  // namespace platform

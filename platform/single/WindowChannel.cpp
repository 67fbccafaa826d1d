#include "platform/single/WindowChannel.h"

#include "platform/paths/ProgramPaths.h"
#include "platform/userdata/SocketFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Short enough that a listener in this same program (tests) is served promptly.
constexpr int kAnswerPollMs = 20;
constexpr int kBacklog = 8;

QString Decoded(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

QString Stranger(uid_t account, const QString& path) {
    return QStringLiteral("a program of another account (uid %1) at \"%2\"").arg(account).arg(path);
}

}  // namespace

QString WindowChannelName(const QString& title) {
    // The user data folder tells apart the channels of one account's clients
    // (tests run side by side); the hash keeps blanks and Chinese out of the
    // socket's name.
    const QByteArray key = (UserDataFolder() + QLatin1Char('\n') + title).toUtf8();
    return QStringLiteral("window-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

QString WindowChannelPath(const QString& title, QString* why) {
    std::string error;
    const std::optional<std::string> path = userdata::AccountSocketPath(
        QFile::encodeName(UserDataFolder()).toStdString(), WindowChannelName(title).toStdString(), error);
    if (!path) {
        if (why) *why = Decoded(error);
        return {};
    }
    return Decoded(*path);
}

FrontAnswer AskWindowToFront(const QString& title, int timeoutMs, QString* said) {
    if (said) said->clear();
    QString why;
    const QString path = WindowChannelPath(title, &why);
    if (path.isEmpty()) {
        if (said) *said = QStringLiteral("this account has no folder of its own for the window channel: ") + why;
        return FrontAnswer::NoWindow;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return FrontAnswer::NoWindow;
    uid_t peer = static_cast<uid_t>(-1);
    if (!userdata::PeerIsThisAccount(static_cast<int>(socket.socketDescriptor()), &peer)) {
        // Its answer would say nothing of this account's window.
        if (said) *said = Stranger(peer, path) + QStringLiteral(" holds the window channel; it is not this account's window");
        socket.abort();
        return FrontAnswer::NoWindow;
    }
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

bool BringWindowToFront(const QString& title, int timeoutMs, QString* said) {
    return AskWindowToFront(title, timeoutMs, said) != FrontAnswer::NoWindow;
}

WindowChannel::WindowChannel(const QString& title, QObject* parent) : QObject(parent), title_(title) {}

WindowChannel::~WindowChannel() {
    delete notifier_;
    userdata::CloseLocalListener(listener_);
}

bool WindowChannel::Listen() {
    failure_.clear();
    unavailable_ = false;
    if (listener_.fd >= 0) return true;
    QString why;
    path_ = WindowChannelPath(title_, &why);
    if (path_.isEmpty()) {
        failure_ = QStringLiteral("this account has no folder of its own for it: ") + why;
        unavailable_ = true;
        return false;
    }
    const userdata::ListenResult result = userdata::ListenOnLocalSocket(QFile::encodeName(path_).toStdString(), kBacklog);
    switch (result.outcome) {
        case userdata::ListenOutcome::Listening: break;
        case userdata::ListenOutcome::HeldByThisAccount: return false;
        case userdata::ListenOutcome::HeldByAnother: unavailable_ = true; [[fallthrough]];
        case userdata::ListenOutcome::Failed: failure_ = Decoded(result.said); return false;
    }
    listener_ = result.listener;
    notifier_ = new QSocketNotifier(listener_.fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WindowChannel::Accept);
    return true;
}

void WindowChannel::Accept() {
    for (;;) {
        const int fd = accept4(listener_.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        uid_t peer = static_cast<uid_t>(-1);
        if (!userdata::PeerIsThisAccount(fd, &peer)) {
            close(fd);
            emit TurnedAway(Stranger(peer, path_) + QStringLiteral(" reached the window channel and was sent away"));
            continue;
        }
        auto* socket = new QLocalSocket(this);
        socket->setSocketDescriptor(fd);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        Read(socket);
    }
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

#include "platform/net/TcpSocketControl.h"

namespace platform {

TcpSocketControl::TcpSocketControl() : socket_(new QTcpSocket) {
    QObject::connect(socket_, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
    QObject::connect(socket_, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        if (socket_->state() != QAbstractSocket::ConnectedState) failed_ = true;
    });
}

TcpSocketControl::~TcpSocketControl() {
    socket_->disconnect();
    socket_->abort();
    if (dispatching_ > 0) socket_->deleteLater();
    else delete socket_;
}

int TcpSocketControl::State() const {
    switch (socket_->state()) {
    case QAbstractSocket::HostLookupState: return kResolvingHost;
    case QAbstractSocket::ConnectingState: return kConnecting;
    case QAbstractSocket::ConnectedState: return kConnected;
    case QAbstractSocket::ClosingState: return kClosing;
    default: return failed_ ? kError : kClosed;
    }
}

void TcpSocketControl::Close() {
    socket_->abort();
    failed_ = false;
}

void TcpSocketControl::Connect() {
    socket_->abort();
    failed_ = false;
    socket_->connectToHost(RemoteHost(), static_cast<quint16>(RemotePort()));
}

void TcpSocketControl::SendData(const QByteArray& data) {
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->write(data);
}

QByteArray TcpSocketControl::GetData() {
    ++reads_;
    return socket_->readAll();
}

// Qt does not raise readyRead again for bytes that come in while a handler
// lets events run, so the event is raised until the handler has taken all.
void TcpSocketControl::OnReadyRead() {
    ++dispatching_;
    while (socket_->bytesAvailable() > 0) {
        const quint64 readsBefore = reads_;
        if (!RaiseDataArrival(static_cast<int>(qMin<qint64>(socket_->bytesAvailable(), INT_MAX)))) return;
        if (reads_ == readsBefore) break;
    }
    --dispatching_;
}

}  // namespace platform

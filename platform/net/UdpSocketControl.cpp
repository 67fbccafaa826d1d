#include "platform/net/UdpSocketControl.h"

#include <QNetworkDatagram>

namespace platform {

UdpSocketControl::UdpSocketControl() : socket_(new QUdpSocket) {
    QObject::connect(socket_, &QUdpSocket::readyRead, [this] { OnReadyRead(); });
    QObject::connect(socket_, &QUdpSocket::connected, [this] { FlushPending(); });
}

UdpSocketControl::~UdpSocketControl() {
    socket_->disconnect();
    socket_->abort();
    if (dispatching_ > 0) socket_->deleteLater();
    else delete socket_;
}

int UdpSocketControl::State() const {
    switch (socket_->state()) {
    case QAbstractSocket::HostLookupState: return kResolvingHost;
    case QAbstractSocket::ConnectingState:
    case QAbstractSocket::ConnectedState: return kOpen;
    default: return kClosed;
    }
}

void UdpSocketControl::Close() {
    pending_.clear();
    socket_->abort();
}

void UdpSocketControl::Bind() {
    Close();
    socket_->connectToHost(RemoteHost(), static_cast<quint16>(RemotePort()));
}

void UdpSocketControl::SendData(const QByteArray& data) {
    switch (socket_->state()) {
    case QAbstractSocket::ConnectedState: Write(data); break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState: pending_.append(data); break;
    default: break;
    }
}

void UdpSocketControl::FlushPending() {
    const QList<QByteArray> pending = std::exchange(pending_, {});
    for (const QByteArray& datagram : pending) Write(datagram);
}

// A refusal report of an earlier datagram is handed to the next send, which
// fails without sending; the failed call has consumed the report, so the
// datagram goes out on the second try.
void UdpSocketControl::Write(const QByteArray& datagram) {
    if (socket_->write(datagram) < 0) socket_->write(datagram);
}

QByteArray UdpSocketControl::GetData() {
    if (!socket_->hasPendingDatagrams()) return {};
    ++reads_;
    return socket_->receiveDatagram().data();
}

// One event per datagram. A datagram the handler leaves unread is read and
// dropped here, so it can never hold up the ones behind it.
void UdpSocketControl::OnReadyRead() {
    // An event without a datagram is a refusal report; reading it clears the
    // report and lets the socket raise events for later datagrams.
    if (!socket_->hasPendingDatagrams()) socket_->receiveDatagram(0);
    ++dispatching_;
    while (socket_->hasPendingDatagrams()) {
        const qint64 size = socket_->pendingDatagramSize();
        const quint64 readsBefore = reads_;
        if (!RaiseDataArrival(static_cast<int>(qMax<qint64>(size, 0)))) return;
        if (reads_ == readsBefore && socket_->hasPendingDatagrams()) socket_->receiveDatagram(0);
    }
    --dispatching_;
}

}  // namespace platform

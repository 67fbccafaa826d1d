#include "testkit/net/LinkServer.h"

#include "client/net/FrameReceiver.h"
#include "client/net/MsgFrame.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace testkit {

LinkPeer::LinkPeer(LinkServer& server, QTcpSocket* socket, const QHostAddress& address, quint16 port)
    : server_(server), socket_(socket), address_(address), port_(port) {
    // Every frame comes raw and is read here with the client's send tables.
    receiver_ = std::make_unique<korvath::FrameReceiver>(
        nullptr, nullptr, [this](const korvath::MsgInfo& info, const QByteArray& body) {
            ServerMessage message{info.cmdType, info.msgindex, {}, body, body};
            if (!korvath::FrameReceiver::IsRawType(info.cmdType)) {
                const ClientFields fields = server_.codec_.Decode(info.cmdType, body.chopped(1));
                if (fields.ok()) {
                    message.fields = fields.fields;
                    message.body.clear();
                }
            }
            server_.OnMessage(*this, message);
        });
}

LinkPeer::~LinkPeer() = default;

bool LinkPeer::Connected() const { return !socket_ || socket_->state() == QAbstractSocket::ConnectedState; }

bool LinkPeer::Send(int cmdType, const QStringList& fields) {
    const PlatformBody body = server_.codec_.Encode(cmdType, fields);
    if (!body.ok()) return false;
    SendRaw(cmdType, body.body);
    return true;
}

void LinkPeer::SendRaw(int cmdType, const QByteArray& body) {
    seqNo_ = korvath::NextSeqNo(seqNo_);
    SendBytes(korvath::PackFrame(cmdType, seqNo_, body, static_cast<int>(body.size()) + korvath::kFrameHeaderSize));
}

void LinkPeer::SendBytes(const QByteArray& bytes) { server_.Write(*this, bytes); }

void LinkPeer::Disconnect() {
    if (socket_) socket_->disconnectFromHost();
}

void LinkPeer::Arrive(const QByteArray& data) {
    bytesReceived_ += data;
    receiver_->Receive(data);
}

LinkServer::LinkServer(Protocol protocol, const korvath::MessageTables& clientTables)
    : protocol_(protocol), codec_(clientTables) {}

LinkServer::~LinkServer() {
    if (tcp_) tcp_->disconnect();
    for (const auto& listener : alsoTcp_) listener->disconnect();
    if (udp_) udp_->disconnect();
    for (const auto& peer : peers_)
        if (peer->socket_) peer->socket_->disconnect();
}

bool LinkServer::Listen(quint16 port) {
    if (protocol_ == kTcp) {
        tcp_ = std::make_unique<QTcpServer>();
        QObject::connect(tcp_.get(), &QTcpServer::newConnection, [this] { OnNewConnection(*tcp_); });
        return tcp_->listen(QHostAddress::LocalHost, port);
    }
    udp_ = std::make_unique<QUdpSocket>();
    QObject::connect(udp_.get(), &QUdpSocket::readyRead, [this] { OnDatagrams(); });
    // A server on loopback goes through no proxy. Asking the system which
    // one to use for the bind starts Qt's proxy lookup thread, which then
    // runs until the process's exit handlers and may still be ending when
    // the leak check at exit stops the process.
    udp_->setProxy(QNetworkProxy::NoProxy);
    return udp_->bind(QHostAddress::LocalHost, port);
}

bool LinkServer::ListenAlso(const QHostAddress& address) {
    if (!tcp_ || !tcp_->isListening()) return false;
    auto listener = std::make_unique<QTcpServer>();
    QTcpServer* added = listener.get();
    QObject::connect(added, &QTcpServer::newConnection, [this, added] { OnNewConnection(*added); });
    if (!added->listen(address, tcp_->serverPort())) return false;
    alsoTcp_.push_back(std::move(listener));
    return true;
}

quint16 LinkServer::Port() const {
    if (tcp_) return tcp_->serverPort();
    return udp_ ? udp_->localPort() : 0;
}

void LinkServer::OnNewConnection(QTcpServer& listener) {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
        peers_.push_back(std::unique_ptr<LinkPeer>(new LinkPeer(*this, socket, socket->peerAddress(), socket->peerPort())));
        LinkPeer* peer = peers_.back().get();
        // Qt raises no readyRead for bytes that come while a handler of this
        // one lets events run (the message handlers do): they are taken here
        // when it returns, or they would wait for the peer's next bytes.
        QObject::connect(socket, &QTcpSocket::readyRead, [peer, socket] {
            while (socket->bytesAvailable() > 0) peer->Arrive(socket->readAll());
        });
        QObject::connect(socket, &QTcpSocket::disconnected, [this, peer] {
            if (closed_) closed_(*peer);
        });
        if (connected_) connected_(*peer);
    }
}

// A datagram too short for a frame is read and dropped like any other.
void LinkServer::OnDatagrams() {
    while (udp_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = udp_->receiveDatagram();
        if (datagram.data().size() < korvath::kFrameHeaderSize) continue;
        LinkPeer* peer = nullptr;
        for (const auto& known : peers_)
            if (known->address_ == datagram.senderAddress() && known->port_ == datagram.senderPort()) peer = known.get();
        if (!peer) {
            peers_.push_back(std::unique_ptr<LinkPeer>(
                new LinkPeer(*this, nullptr, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()))));
            peer = peers_.back().get();
        }
        peer->Arrive(datagram.data());
    }
}

void LinkServer::OnMessage(LinkPeer& peer, const ServerMessage& message) {
    received_.append(message);
    if (handler_) handler_(peer, message);
    if (const auto answer = answers_.find(message.cmdType); answer != answers_.end()) answer->second(peer, message);
}

void LinkServer::SetAnswer(int cmdType, Handler answer) {
    if (answer)
        answers_[cmdType] = std::move(answer);
    else
        answers_.erase(cmdType);
}

void LinkServer::Write(LinkPeer& peer, const QByteArray& bytes) {
    if (peer.socket_) peer.socket_->write(bytes);
    else if (udp_) udp_->writeDatagram(bytes, peer.address_, peer.port_);
}

}  // namespace testkit

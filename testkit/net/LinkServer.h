#pragma once

#include "testkit/codec/MirrorCodec.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace korvath {
class FrameReceiver;
class MessageTables;
struct MsgInfo;
}  // namespace korvath

namespace testkit {

class LinkServer;

// One message a client sent, as the platform reads it.
struct ServerMessage {
    int cmdType = 0;
    int msgindex = 0;
    QStringList fields;  // decoded by the client's send table
    // Raw types (60, 61, 110) and bodies the send table cannot read: the body
    // and its appended zero.
    QByteArray body;
    // The body as it arrived, whatever the table made of it, for checks byte
    // for byte.
    QByteArray raw;
};

// One client of a server: a TCP connection, or a UDP sender (address and
// port). Frames are cut from its bytes with the client's own frame code; its
// replies carry a sequence number of their own.
class LinkPeer {
public:
    ~LinkPeer();
    LinkPeer(const LinkPeer&) = delete;
    LinkPeer& operator=(const LinkPeer&) = delete;

    // A message laid out by the client's receive table of its type; false
    // when the type has none.
    bool Send(int cmdType, const QStringList& fields);
    // A frame around a body given as bytes.
    void SendRaw(int cmdType, const QByteArray& body);
    // Bytes exactly as given: split frames, several frames, garbage.
    void SendBytes(const QByteArray& bytes);
    // Ends a TCP connection.
    void Disconnect();
    // A TCP peer while its connection is open; a UDP sender always.
    bool Connected() const;

    // Every byte this peer has sent the server, in order.
    const QByteArray& BytesReceived() const { return bytesReceived_; }

private:
    friend class LinkServer;
    LinkPeer(LinkServer& server, QTcpSocket* socket, const QHostAddress& address, quint16 port);
    void Arrive(const QByteArray& data);

    LinkServer& server_;
    QTcpSocket* socket_;  // TCP only; owned by the server's listener
    QHostAddress address_;
    quint16 port_;
    std::unique_ptr<korvath::FrameReceiver> receiver_;
    QByteArray bytesReceived_;
    int seqNo_ = 0;
};

// A server of the local stand-in platform on 127.0.0.1: a TCP listener (game
// and room servers) or a UDP socket (chat and video servers) that answers from
// the socket that received the datagram. Runs on the thread's event loop.
class LinkServer {
public:
    enum Protocol { kTcp = 0, kUdp = 1 };
    using Handler = std::function<void(LinkPeer& peer, const ServerMessage& message)>;

    LinkServer(Protocol protocol, const korvath::MessageTables& clientTables);
    ~LinkServer();
    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    // Port 0 takes an ephemeral port.
    bool Listen(quint16 port = 0);
    // A TCP server also listens on `address`, on the port it took: one server
    // behind several of the platform's server addresses. False for UDP or
    // when the address cannot be taken.
    bool ListenAlso(const QHostAddress& address);
    quint16 Port() const;
    Protocol GetProtocol() const { return protocol_; }

    // Called for every message a client sends, after it was recorded.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Called for every new TCP connection.
    void SetConnectHandler(std::function<void(LinkPeer& peer)> handler) { connected_ = std::move(handler); }
    // Called when a TCP connection closes, whichever side closed it.
    void SetCloseHandler(std::function<void(LinkPeer& peer)> handler) { closed_ = std::move(handler); }
    // Called after the handler for every message of one type (the platform's
    // answer to it); an empty answer removes it.
    void SetAnswer(int cmdType, Handler answer);
    // The answer set for a type, so that another can run beside it; empty when none.
    Handler Answer(int cmdType) const {
        const auto it = answers_.find(cmdType);
        return it == answers_.end() ? Handler() : it->second;
    }

    const QList<ServerMessage>& Received() const { return received_; }
    const std::vector<std::unique_ptr<LinkPeer>>& Peers() const { return peers_; }
    LinkPeer* LastPeer() const { return peers_.empty() ? nullptr : peers_.back().get(); }

private:
    friend class LinkPeer;
    void OnNewConnection(QTcpServer& listener);
    void OnDatagrams();
    void OnMessage(LinkPeer& peer, const ServerMessage& message);
    void Write(LinkPeer& peer, const QByteArray& bytes);

    Protocol protocol_;
    MirrorCodec codec_;
    std::unique_ptr<QTcpServer> tcp_;
    std::vector<std::unique_ptr<QTcpServer>> alsoTcp_;
    std::unique_ptr<QUdpSocket> udp_;
    std::vector<std::unique_ptr<LinkPeer>> peers_;
    QList<ServerMessage> received_;
    Handler handler_;
    std::function<void(LinkPeer& peer)> connected_;
    std::function<void(LinkPeer& peer)> closed_;
    std::map<int, Handler> answers_;
};

}  // namespace testkit

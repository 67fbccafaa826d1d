#include "platform/net/TcpSocketControl.h"
#include "platform/net/UdpSocketControl.h"
#include "testkit/net/EventWait.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::SocketControl;
using testkit::RunEventsFor;
using testkit::WaitUntil;

QByteArray Bytes(int n, char fill) { return QByteArray(n, fill); }

class SocketControlTest : public ::testing::Test {
protected:
    void SetUp() override { testkit::TestApplication(); }
};

TEST_F(SocketControlTest, TcpConnectsAsynchronouslyAndCarriesBytesBothWays) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    platform::TcpSocketControl control;
    EXPECT_EQ(control.Protocol(), SocketControl::kTcp);
    QByteArray received;
    QList<int> totals;
    control.SetDataArrivalHandler([&](int total) {
        totals << total;
        received += control.GetData();
    });

    control.SetRemoteHost(QStringLiteral("127.0.0.1"));
    control.SetRemotePort(server.serverPort());
    control.Connect();
    EXPECT_NE(control.State(), SocketControl::kConnected);
    ASSERT_TRUE(WaitUntil([&] { return control.State() == SocketControl::kConnected && server.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());

    control.SendData("hello");
    QByteArray atPeer;
    ASSERT_TRUE(WaitUntil([&] {
        atPeer += peer->readAll();
        return atPeer.size() >= 5;
    }));
    EXPECT_EQ(atPeer, "hello");

    peer->write("0123456789");
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 10; }));
    EXPECT_EQ(received, "0123456789");
    EXPECT_EQ(totals.first(), 10);

    control.Close();
    EXPECT_EQ(control.State(), SocketControl::kClosed);
}

TEST_F(SocketControlTest, TcpWithNoListenerEndsInTheErrorState) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    platform::TcpSocketControl control;
    control.SetRemoteHost(QStringLiteral("127.0.0.1"));
    control.SetRemotePort(port);
    control.Connect();
    ASSERT_TRUE(WaitUntil([&] { return control.State() == SocketControl::kError; }));
    control.Close();
    EXPECT_EQ(control.State(), SocketControl::kClosed);
}

TEST_F(SocketControlTest, TcpRaisesAgainForBytesLeftAfterTheHandler) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    platform::TcpSocketControl control;
    control.SetRemoteHost(QStringLiteral("127.0.0.1"));
    control.SetRemotePort(server.serverPort());
    control.Connect();
    ASSERT_TRUE(WaitUntil([&] { return control.State() == SocketControl::kConnected && server.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());

    // The first event lets events run while the second write arrives, as a
    // receive handler that shows a box would.
    QByteArray received;
    int events = 0;
    control.SetDataArrivalHandler([&](int) {
        received += control.GetData();
        if (++events == 1) {
            peer->write("second");
            peer->flush();
            QThread::msleep(50);
            QCoreApplication::processEvents();
        }
    });
    peer->write("first");
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 11; }));
    EXPECT_EQ(received, "firstsecond");
}

class UdpPeer {
public:
    UdpPeer() { EXPECT_TRUE(socket.bind(QHostAddress::LocalHost, 0)); }
    QNetworkDatagram Next() {
        QNetworkDatagram datagram;
        WaitUntil([&] { return socket.hasPendingDatagrams(); });
        if (socket.hasPendingDatagrams()) datagram = socket.receiveDatagram();
        return datagram;
    }
    QUdpSocket socket;
};

std::unique_ptr<platform::UdpSocketControl> BoundTo(const UdpPeer& server) {
    auto control = std::make_unique<platform::UdpSocketControl>();
    control->SetRemoteHost(QStringLiteral("127.0.0.1"));
    control->SetRemotePort(server.socket.localPort());
    control->Bind();
    return control;
}

TEST_F(SocketControlTest, UdpSendsAtOnceAndHearsOnlyItsServer) {
    UdpPeer server;
    auto control = BoundTo(server);
    EXPECT_EQ(control->Protocol(), SocketControl::kUdp);
    QList<QByteArray> received;
    control->SetDataArrivalHandler([&](int) { received << control->GetData(); });

    control->SendData(Bytes(20, 'a'));
    const QNetworkDatagram first = server.Next();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.data(), Bytes(20, 'a'));

    UdpPeer stranger;
    stranger.socket.writeDatagram(Bytes(20, 's'), QHostAddress::LocalHost, control->LocalPort());
    server.socket.writeDatagram(Bytes(20, 'b'), first.senderAddress(), static_cast<quint16>(first.senderPort()));
    // The stranger's datagram is queued before the server's: had it been
    // taken, it would be read first.
    ASSERT_TRUE(WaitUntil([&] { return received.contains(Bytes(20, 'b')); }));
    EXPECT_EQ(received, QList<QByteArray>{Bytes(20, 'b')});
}

TEST_F(SocketControlTest, UdpSendsWhileItsHostNameIsLookedUp) {
    UdpPeer server;
    platform::UdpSocketControl control;
    control.SetRemoteHost(QStringLiteral("localhost"));
    control.SetRemotePort(server.socket.localPort());
    control.Bind();
    EXPECT_EQ(control.State(), SocketControl::kResolvingHost);
    control.SendData(Bytes(20, 'n'));
    const QNetworkDatagram first = server.Next();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.data(), Bytes(20, 'n'));
}

TEST_F(SocketControlTest, UdpDropsADatagramTheHandlerLeavesUnread) {
    UdpPeer server;
    auto control = BoundTo(server);
    QList<QByteArray> received;
    control->SetDataArrivalHandler([&](int total) {
        if (total >= 19) received << control->GetData();
    });
    control->SendData("hi");
    const QNetworkDatagram hello = server.Next();
    ASSERT_TRUE(hello.isValid());

    for (const QByteArray& d : {Bytes(5, 'x'), Bytes(19, 'y'), Bytes(3, 'z'), Bytes(30, 'w')})
        server.socket.writeDatagram(d, hello.senderAddress(), static_cast<quint16>(hello.senderPort()));
    ASSERT_TRUE(WaitUntil([&] { return received.size() >= 2; }));
    EXPECT_EQ(received, (QList<QByteArray>{Bytes(19, 'y'), Bytes(30, 'w')}));
}

TEST_F(SocketControlTest, UdpKeepsItsSocketAfterARefusal) {
    auto server = std::make_unique<UdpPeer>();
    const quint16 port = server->socket.localPort();
    auto control = BoundTo(*server);
    QList<QByteArray> received;
    control->SetDataArrivalHandler([&](int) { received << control->GetData(); });

    server.reset();
    control->SendData(Bytes(20, '1'));  // answered by a refusal: nobody listens
    RunEventsFor(100);
    control->SendData(Bytes(20, '2'));
    RunEventsFor(100);
    EXPECT_EQ(control->State(), SocketControl::kOpen);

    UdpPeer again;
    ASSERT_TRUE(again.socket.state() == QAbstractSocket::BoundState);
    again.socket.close();
    ASSERT_TRUE(again.socket.bind(QHostAddress::LocalHost, port));
    control->SendData(Bytes(20, '3'));
    const QNetworkDatagram third = again.Next();
    ASSERT_TRUE(third.isValid());
    EXPECT_EQ(third.data(), Bytes(20, '3'));
    again.socket.writeDatagram(Bytes(20, 'r'), third.senderAddress(), static_cast<quint16>(third.senderPort()));
    ASSERT_TRUE(WaitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), Bytes(20, 'r'));
}

}  // namespace

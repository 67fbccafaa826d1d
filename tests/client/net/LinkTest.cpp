#include "client/net/NW_clsNetWork.h"

#include "NetTestSupport.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/support/ErrorLog.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <QTcpServer>
#include <vector>

namespace {

using nettest::Event;
using nettest::Frame;
using nettest::Hex;
using platform::FakeSocketControl;
using platform::SocketControl;
using testkit::LinkServer;
using testkit::WaitUntil;

class LinkTest : public nettest::ProgramFolderTest {
protected:
    LinkTest() {
        // Registers the program's tables first, so that the table for type 7 set next is the one
        // in force.
        korvath::RegisterMessageTables(tables_);
        tables_.SetReceiveTable(7, QStringLiteral("1;1;8;0;"));
    }
    void TearDown() override {
        // Some tests set a sink that captures a local list. Clearing it here also covers a test
        // that an ASSERT ended early, before a later log line could reach the dead list.
        korvath::SetLogSink(nullptr);
        ProgramFolderTest::TearDown();
    }

    // A link whose events land in events_.
    std::shared_ptr<korvath::NW_clsNetWork> NewLink(platform::SocketFactory sockets = platform::CreateSocketControl) {
        auto link = std::make_shared<korvath::NW_clsNetWork>(tables_, std::move(sockets));
        // Both handlers write into the fixture, which outlives the links, as each test holds its
        // link in a local variable.
        link->SetReceiveMessage([this](int t, int i, const QStringList& f) { events_.push_back({t, i, f, {}}); });
        link->SetReceiveMessageEx([this](int t, int i, const QByteArray& b) { events_.push_back({t, i, {}, b}); });
        return link;
    }

    // A link on fake sockets; fakes_ holds the sockets it made.
    std::shared_ptr<korvath::NW_clsNetWork> NewFakeLink() {
        return NewLink([this](int protocol) {
            auto fake = std::make_unique<FakeSocketControl>(protocol);
            // Only a borrowed pointer: ownership goes to the link with the return, so an entry
            // must not be used once its link is gone.
            fakes_.push_back(fake.get());
            return fake;
        });
    }

    korvath::MessageTables tables_;
    std::vector<Event> events_;
    std::vector<FakeSocketControl*> fakes_;
};

TEST_F(LinkTest, KeepAliveReachesThePeerByteForByte) {
    LinkServer server(LinkServer::kTcp, tables_);
    ASSERT_TRUE(server.Listen());
    auto link = NewLink();
    link->Connect(QStringLiteral("127.0.0.1"), server.Port());
    EXPECT_EQ(link->SendMessage(29, QStringLiteral("5")), SocketControl::kConnected);
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1; }));
    // The number 5 becomes the two body bytes 05 00, and the whole frame is 0x15 = 21 bytes.
    EXPECT_EQ(server.LastPeer()->BytesReceived(), Hex("FF FF 15 00 1D 01 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00"));
    EXPECT_EQ(server.Received()[0].fields, QStringList{"5"});
    EXPECT_NE(link->GetLastSendTime(), 0u);

    // A second Connect does not restart the count.
    link->Connect(QStringLiteral("127.0.0.1"), server.Port());
    link->SendMessage(29, QStringLiteral("6"));
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 2; }));
    EXPECT_EQ(server.Received()[1].msgindex, 2);

    // The peer's reply comes back as an event.
    server.LastPeer()->Send(29, {"77"});
    ASSERT_TRUE(WaitUntil([&] { return !events_.empty(); }));
    // The 1 is the server's own count for its first message; it has nothing to do with the
    // client's, which stands at 2.
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"77"}, {}}}));
}

TEST_F(LinkTest, SequenceNumbersWrapAfter29999) {
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8887);
    fakes_[0]->SetState(SocketControl::kConnected);
    // One send more than there are numbers: the message at index 29998 carries 29999, and the one
    // at index 29999 starts again at 1.
    for (int i = 0; i < 30000; ++i) link->SendMessage(29, QStringLiteral("1"));
    ASSERT_EQ(fakes_[0]->sent.size(), 30000);
    // The sequence number stands in bytes 5 and 6 of a frame, low byte first. The casts to uint8_t
    // keep a byte above 7F from turning negative before the shift.
    auto seq = [&](int i) { return static_cast<uint8_t>(fakes_[0]->sent[i][5]) | (static_cast<uint8_t>(fakes_[0]->sent[i][6]) << 8); };
    EXPECT_EQ(seq(0), 1);
    EXPECT_EQ(seq(29998), 29999);
    EXPECT_EQ(seq(29999), 1);
}

TEST_F(LinkTest, ATcpSendWithNoPeerReportsTheLostLinkOnce) {
    // Listening once gives a port that was free, and closing it leaves nobody there, so that the
    // connection fails.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();

    auto link = NewLink();
    // The wait's clock moves 10 ms at every look, so the wait is measured in
    // looks, not in time.
    qint64 clock = 0;
    link->SetWaitClock([&clock] { return clock += 10; });
    link->Connect(QStringLiteral("127.0.0.1"), port);
    const int state = link->SendMessage(29, QStringLiteral("5"));
    const qint64 first = clock;
    // At 10 ms a look, the send gives up after at least 100 looks and before 300.
    EXPECT_GE(first, 1000);
    EXPECT_LT(first, 3000);
    EXPECT_NE(state, SocketControl::kConnected);
    // The lost link is reported to the ordinary handler as type 99 with number 0 and the state as
    // its text, the same state that SendMessage returned.
    EXPECT_EQ(events_, (std::vector<Event>{{99, 0, {QString::number(state)}, {}}}));

    link->SendMessage(29, QStringLiteral("5"));
    // Fewer than 20 looks, against 100 or more for the first send: after the report, a send to the
    // lost link returns early.
    EXPECT_LT(clock - first, 200);  // no second wait
    EXPECT_EQ(events_.size(), 1u);

    // The next Connect arms the report again.
    link->Connect(QStringLiteral("127.0.0.1"), port);
    link->SendMessage(29, QStringLiteral("5"));
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(LinkTest, ASendWaitsForTheConnectionToComplete) {
    LinkServer server(LinkServer::kTcp, tables_);
    ASSERT_TRUE(server.Listen());
    auto link = NewLink();
    link->Connect(QStringLiteral("127.0.0.1"), server.Port());
    // If the connection were already up here, the test would pass without SendMessage having
    // waited for anything.
    ASSERT_NE(link->GetConnectState(), SocketControl::kConnected);
    link->SendMessage(29, QStringLiteral("3"));  // at once, before the connection is up
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1; }));
    EXPECT_TRUE(events_.empty());
}

TEST_F(LinkTest, AUdpLinkSendsBeforeAnythingArrived) {
    LinkServer server(LinkServer::kUdp, tables_);
    ASSERT_TRUE(server.Listen());
    auto link = NewLink();
    // The server can only answer once it has the client's address, so LastPeer is used after the
    // first message has come in.
    link->Connect(QStringLiteral("127.0.0.1"), server.Port(), SocketControl::kUdp);
    link->SendMessage(29, QStringLiteral("8"));
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1; }));
    EXPECT_EQ(server.Received()[0].fields, QStringList{"8"});

    // Replies come from the server's socket; a short datagram is passed over.
    server.LastPeer()->SendBytes(Hex("FF FF 13"));
    server.LastPeer()->Send(29, {"9"});
    ASSERT_TRUE(WaitUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"9"}, {}}}));
}

TEST_F(LinkTest, RawBodiesAndSplitFramesFromAPeer) {
    LinkServer server(LinkServer::kTcp, tables_);
    ASSERT_TRUE(server.Listen());
    auto link = NewLink();
    link->Connect(QStringLiteral("127.0.0.1"), server.Port());
    link->SendMessage(29, QStringLiteral("1"));
    ASSERT_TRUE(WaitUntil([&] { return server.LastPeer() != nullptr; }));
    const QByteArray frame = Frame(7, 9, QByteArray("\x04split", 6));
    // The raw frame comes with the first 10 bytes of another, a cut inside the header. Only the
    // raw event may appear until the rest is sent.
    server.LastPeer()->SendBytes(Frame(110, 8, Hex("01 00 01 00 00 AA")) + frame.left(10));
    ASSERT_TRUE(WaitUntil([&] { return events_.size() == 1; }));
    server.LastPeer()->SendBytes(frame.mid(10));
    ASSERT_TRUE(WaitUntil([&] { return events_.size() == 2; }));
    EXPECT_EQ(events_, (std::vector<Event>{{110, 8, {}, Hex("01 00 01 00 00 AA 00")}, {7, 9, {"4", "split"}, {}}}));
}

TEST_F(LinkTest, ReconnectingDropsBytesOfTheEarlierConnection) {
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8887);
    FakeSocketControl& socket = *fakes_[0];
    socket.SetState(SocketControl::kConnected);
    // 12 of 21 bytes. Left in the ring, they would join the first 9 bytes of the new frame into a
    // false frame with the value 0, and the real one would be lost.
    socket.Arrive(Frame(29, 1, Hex("01 00")).left(12));
    link->Connect(QStringLiteral("10.0.0.2"), 8888);
    socket.SetState(SocketControl::kConnected);
    // Still the first fake: the second Connect uses the same socket again.
    socket.Arrive(Frame(29, 1, Hex("02 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"2"}, {}}}));
}

TEST_F(LinkTest, AHandlerMayReconnectTheLink) {
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8887);
    FakeSocketControl& socket = *fakes_[0];
    socket.SetState(SocketControl::kConnected);
    link->SetReceiveMessage([&](int t, int i, const QStringList& f) {
        events_.push_back({t, i, f, {}});
        if (f == QStringList{"1"}) {
            // Connect is called from inside the parse of the first frame. It drops frame 2 and the
            // five bytes of frame 3 from the same arrival, so the next arrival, with value 4,
            // starts on an empty ring.
            link->Connect(QStringLiteral("10.0.0.2"), 8888);
            socket.SetState(SocketControl::kConnected);
        }
    });
    socket.Arrive(Frame(29, 1, Hex("01 00")) + Frame(29, 2, Hex("02 00")) + Frame(29, 3, Hex("03 00")).left(5));
    socket.Arrive(Frame(29, 1, Hex("04 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{29, 1, {"1"}, {}}, {29, 1, {"4"}, {}}}));
    EXPECT_EQ(socket.connects, 2);
}

TEST_F(LinkTest, AHandlerMayDropTheLastReferenceToItsLink) {
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8887);
    FakeSocketControl& socket = *fakes_[0];
    socket.SetState(SocketControl::kConnected);
    int events = 0;
    link->SetReceiveMessage([&](int, int, const QStringList&) {
        ++events;
        // Gives up the test's only reference while the link is still parsing. The second frame
        // must be raised all the same, so the link has to stay alive until the arrival is dealt
        // with. `socket` goes with the link and is not used afterwards.
        link.reset();
    });
    socket.Arrive(Frame(29, 1, Hex("01 00")) + Frame(29, 2, Hex("02 00")));
    EXPECT_EQ(events, 2);
    EXPECT_EQ(link, nullptr);
}

TEST_F(LinkTest, VideoDatagramsHaveAParseContextOfTheirOwn) {
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8888);
    FakeSocketControl& socket = *fakes_[0];
    socket.SetState(SocketControl::kConnected);

    const QByteArray tcpFrame = Frame(7, 1, QByteArray("\x01tcp", 4));
    const QByteArray split = Frame(61, 4, QByteArray("split", 5));
    // Leaves 8 bytes of a frame waiting on the socket's side. The video calls come in between, and
    // the frame must still be complete when its rest arrives.
    socket.Arrive(tcpFrame.left(8));
    // Video frames may be split as well: the last one breaks off after 11 of 24 bytes, and the
    // next DecodeMsg finishes it.
    link->DecodeMsg(Frame(60, 2, Hex("02 00")) + Frame(60, 3, Hex("03 00")) + split.left(11));
    link->DecodeMsg(split.mid(11));
    socket.Arrive(tcpFrame.mid(8));
    // QByteArray("split", 6) takes in the literal's closing zero, which stands for the zero added
    // to a raw body.
    EXPECT_EQ(events_, (std::vector<Event>{{60, 2, {}, Hex("02 00 00")},
                                           {60, 3, {}, Hex("03 00 00")},
                                           {61, 4, {}, QByteArray("split", 6)},
                                           {7, 1, {"1", "tcp"}, {}}}));
}

TEST_F(LinkTest, TheVideoLinkRaisesOnlyTheVideoTypes) {
    QStringList log;
    korvath::SetLogSink([&](const QString& line) { log << line; });
    auto link = NewFakeLink();
    // Types 29 and 7 have tables and would decode, but through DecodeMsg each gives one log line
    // in place of an event. Type 60, in the middle, shows that parsing goes on past them.
    link->DecodeMsg(Frame(29, 1, Hex("01 00")) + Frame(7, 2, QByteArray("\x01tcp", 4)) + Frame(60, 3, Hex("0A")) +
                    Frame(29, 4, Hex("01 00")));
    EXPECT_EQ(events_, (std::vector<Event>{{60, 3, {}, Hex("0A 00")}}));
    EXPECT_EQ(log.size(), 3);
    korvath::SetLogSink(nullptr);
}

TEST_F(LinkTest, NothingIsSentWithoutATableOrForAnOversizedBody) {
    QStringList log;
    korvath::SetLogSink([&](const QString& line) { log << line; });
    auto link = NewFakeLink();
    link->Connect(QStringLiteral("10.0.0.1"), 8887);
    fakes_[0]->SetState(SocketControl::kConnected);

    EXPECT_EQ(link->SendMessage(128, QStringLiteral("1")), 0);
    EXPECT_EQ(link->SendMessage(0, QStringLiteral("1")), 0);
    // A length of -19 would bring the frame's size to 0. It is turned down without a log line,
    // unlike the oversized body below.
    EXPECT_EQ(link->SendByteMessage(110, -19, {}), 0);
    EXPECT_TRUE(log.isEmpty());
    // 8174 + 19 = 8193, one above the largest frame: logged once and not sent.
    EXPECT_EQ(link->SendByteMessage(110, 8174, QByteArray(8174, 'v')), 0);
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(fakes_[0]->sent.isEmpty());

    EXPECT_EQ(link->SendByteMessage(110, 8173, QByteArray(8173, 'v')), SocketControl::kConnected);
    ASSERT_EQ(fakes_[0]->sent.size(), 1);
    EXPECT_EQ(fakes_[0]->sent[0].size(), 8192);
    EXPECT_EQ(fakes_[0]->sent[0].mid(5, 2), Hex("01 00"));  // refused bodies took no number
}

TEST_F(LinkTest, EncodesFramesForTheVideoLink) {
    auto link = NewFakeLink();
    QByteArray frame("keep");
    // Without a table the caller's buffer is left alone, and no sequence number is used up: the
    // next frame still carries 1.
    link->EncodeMsg(128, QStringLiteral("1"), frame);
    EXPECT_EQ(frame, "keep");
    link->EncodeMsg(29, QStringLiteral("5"), frame);
    EXPECT_EQ(frame, Hex("FF FF 15 00 1D 01 00 00 00 00 00 00 00 00 00 00 00 00 00 05 00"));

    QByteArray bytes(1004, 'b');
    // Works in place: the body goes in and the frame comes out, 1004 + 19 = 1023 = 0x03FF bytes.
    // It takes number 2, so EncodeMsg and EncodeByteMsg count together.
    link->EncodeByteMsg(61, bytes);
    ASSERT_EQ(bytes.size(), 1023);
    EXPECT_EQ(bytes.mid(2, 3), Hex("FF 03 3D"));
    EXPECT_EQ(bytes.mid(5, 2), Hex("02 00"));
    EXPECT_EQ(bytes.mid(19), QByteArray(1004, 'b'));

    QByteArray tooLarge(8174, 'b');
    link->EncodeByteMsg(61, tooLarge);
    // Unlike a type without a table, a body that is too large empties the buffer, so no unframed
    // bytes are left to send.
    EXPECT_TRUE(tooLarge.isEmpty());
}

}  // namespace

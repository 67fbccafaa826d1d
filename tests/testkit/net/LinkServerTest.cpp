#include "testkit/net/LinkServer.h"

#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"
#include "platform/paths/ProgramPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::SocketControl;
using testkit::LinkServer;
using testkit::WaitUntil;

class LinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    korvath::MessageTables tables_;
    QTemporaryDir dir_;
};

TEST_F(LinkServerTest, TheStandInPlatformAnswersTheRoomKeepAlive) {
    QString report;
    QTextStream out(&report);
    testkit::PlatformLinks links(tables_);
    // Start must have written the addresses to the report by the time it returns, as the next two
    // checks read them at once.
    ASSERT_TRUE(links.Start({0, 0, 0, 0}, out));
    EXPECT_TRUE(report.contains(QStringLiteral("room server (TCP) on 127.0.0.1:%1").arg(links.Room().Port())));
    EXPECT_TRUE(report.contains(QStringLiteral("chat server (UDP) on 127.0.0.1:%1").arg(links.Chat().Port())));

    // Both links append to this one list. Their answers are equal, so the order in which they
    // arrive does not matter.
    QList<QStringList> replies;
    auto room = std::make_shared<korvath::NW_clsNetWork>(tables_);
    room->SetReceiveMessage([&](int cmdType, int, const QStringList& Msg) { if (cmdType == 29) replies << Msg; });
    room->Connect(QStringLiteral("127.0.0.1"), links.Room().Port());
    // Sent right after Connect, without waiting for the connection; the answer shows that the
    // message is not lost.
    room->SendMessage(29, QStringLiteral("5"));
    auto game = std::make_shared<korvath::NW_clsNetWork>(tables_);
    game->SetReceiveMessage([&](int cmdType, int, const QStringList& Msg) { if (cmdType == 29) replies << Msg; });
    game->Connect(QStringLiteral("127.0.0.1"), links.Game().Port());
    game->SendMessage(29, QStringLiteral("6"));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies, (QList<QStringList>{{"0"}, {"0"}}));
    EXPECT_TRUE(report.contains(QStringLiteral("room server (TCP): message 29 #1 [5]")));
}

TEST_F(LinkServerTest, TheRoomServerRecordsAKeyLayoutAndAnswersOne) {
    QString report;
    QTextStream out(&report);
    testkit::PlatformLinks links(tables_);
    ASSERT_TRUE(links.Start({0, 0, 0, 0}, out));
    QList<QStringList> replies;
    auto room = std::make_shared<korvath::NW_clsNetWork>(tables_);
    room->SetReceiveMessage([&](int cmdType, int, const QStringList& Msg) { if (cmdType == 51) replies << Msg; });
    room->Connect(QStringLiteral("127.0.0.1"), links.Room().Port());
    // The layout has commas and underscores but no zero character, so it travels as a single
    // field.
    room->SendMessage(51, QStringLiteral("1_2_112,81_End"));
    ASSERT_TRUE(WaitUntil([&] { return replies.size() == 1; }));
    EXPECT_EQ(replies.first(), QStringList{QStringLiteral("1")});
    // Exactly one entry, so connecting alone adds nothing to the record.
    ASSERT_EQ(links.Room().Received().size(), 1);
    EXPECT_EQ(links.Room().Received().first().cmdType, 51);
}

TEST_F(LinkServerTest, EachUdpSenderIsAPeerOfItsOwn) {
    LinkServer server(LinkServer::kUdp, tables_);
    ASSERT_TRUE(server.Listen());
    // Sends the first field back to the peer it came from, which makes a mix-up of senders
    // visible. value(0) gives an empty string for a message without fields instead of failing.
    server.SetHandler([](testkit::LinkPeer& peer, const testkit::ServerMessage& m) { peer.Send(29, {m.fields.value(0)}); });
    QStringList heardByA, heardByB;
    auto a = std::make_shared<korvath::NW_clsNetWork>(tables_);
    auto b = std::make_shared<korvath::NW_clsNetWork>(tables_);
    // Takes messages of any type, so a stray one would also spoil the comparison below.
    a->SetReceiveMessage([&](int, int, const QStringList& Msg) { heardByA << Msg; });
    b->SetReceiveMessage([&](int, int, const QStringList& Msg) { heardByB << Msg; });
    a->Connect(QStringLiteral("127.0.0.1"), server.Port(), SocketControl::kUdp);
    b->Connect(QStringLiteral("127.0.0.1"), server.Port(), SocketControl::kUdp);
    a->SendMessage(29, QStringLiteral("1"));
    b->SendMessage(29, QStringLiteral("2"));
    ASSERT_TRUE(WaitUntil([&] { return heardByA.size() == 1 && heardByB.size() == 1; }));
    EXPECT_EQ(heardByA, QStringList{"1"});
    EXPECT_EQ(heardByB, QStringList{"2"});
    // UDP has no connections to count; the server has made a peer for each of the two sockets that
    // sent to it.
    EXPECT_EQ(server.Peers().size(), 2u);
}

}  // namespace

#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Room chat on the stand-in room server: a line reaches every connection in
// the sender's room, the sender's own too, and no one elsewhere.
class RoomChatRelayTest : public ::testing::Test {
protected:
    struct Client {
        std::shared_ptr<korvath::NW_clsNetWork> link;
        QStringList lines;
    };

    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    // A user entering room `roomId` under `nickName`.
    Client& Enter(const QString& nickName, int roomId) {
        auto client = std::make_unique<Client>();
        Client& c = *client;
        c.link = std::make_shared<korvath::NW_clsNetWork>(tables_);
        // Holds a reference to the Client on the heap, which stays valid when the pointer moves
        // into clients_ and when that vector grows.
        c.link->SetReceiveMessage([&c](int cmdType, int, const QStringList& Msg) {
            if (cmdType == 6) c.lines << Msg.join(QLatin1Char('|'));
        });
        c.link->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        // EXPECT and not ASSERT, because a fatal check cannot leave a function that returns a
        // value.
        EXPECT_TRUE(testkit::WaitUntil([&c] { return c.link->GetConnectState() == 7; }));
        // The name is one setting for the whole server. The wait below keeps the next Enter from
        // overwriting it before this request has been received.
        links_.Answers().nickName = nickName;
        const int before = links_.Room().Received().size();
        c.link->SendMessage(2, QStringList{nickName, QStringLiteral("1001"), QStringLiteral("1"),
                                           QString::number(roomId), QStringLiteral("0")}
                                   .join(QChar(0)));
        EXPECT_TRUE(testkit::WaitUntil([&] { return links_.Room().Received().size() > before; }));
        clients_.push_back(std::move(client));
        return c;
    }
    void Say(Client& c, const QString& text) {
        // The line carries no nickname; the server puts in the sender's, so "3" and the text come
        // back as "3|name|text".
        c.link->SendMessage(6, QStringList{QStringLiteral("1001"), QStringLiteral("3"), text}.join(QChar(0)));
    }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    QString report_;
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    // Declared last so that the clients go before the servers and tables they use.
    std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(RoomChatRelayTest, ALineReachesEveryoneInTheRoomTheSenderIncluded) {
    Client& tester = Enter(QStringLiteral("测试员一号"), 1);
    Client& vip = Enter(QStringLiteral("vip_2"), 1);
    Client& elsewhere = Enter(QStringLiteral("tester_3"), 2);
    // The backslash, the digits and the trailing blank must arrive unchanged.
    Say(tester, QStringLiteral("你好\\05 "));
    const QString line = QStringLiteral("3|测试员一号|你好\\05 ");
    ASSERT_TRUE(testkit::WaitUntil([&] { return !tester.lines.isEmpty() && !vip.lines.isEmpty(); }));
    EXPECT_EQ(tester.lines, QStringList{line});
    EXPECT_EQ(vip.lines, QStringList{line});

    // Once vip_2 has left, only the sender hears its own line.
    vip.link->SendMessage(4, QStringList{QStringLiteral("1002"), QStringLiteral("1"), QStringLiteral("1")}.join(QChar(0)));
    // Messages on different connections have no fixed order, so the leave must have been received
    // before the next line is sent.
    ASSERT_TRUE(testkit::WaitUntil([&] { return links_.Room().Received().last().cmdType == 4; }));
    Say(tester, QStringLiteral("again"));
    ASSERT_TRUE(testkit::WaitUntil([&] { return tester.lines.size() == 2; }));
    Say(elsewhere, QStringLiteral("room 2"));
    ASSERT_TRUE(testkit::WaitUntil([&] { return elsewhere.lines.size() == 1; }));
    // A line leaked from room 1 would stand in this list too and fail the comparison.
    EXPECT_EQ(elsewhere.lines, QStringList{QStringLiteral("3|tester_3|room 2")});
    EXPECT_EQ(vip.lines.size(), 1);
    EXPECT_EQ(tester.lines.size(), 2);
}

}  // namespace

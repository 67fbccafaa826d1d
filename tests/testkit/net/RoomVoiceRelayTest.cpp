/*
 * Checks which clients get the type 110 bodies that pass through the room server, with several
 * clients connected to it at once. Enter connects a client, sends the message 2 that names its
 * room, and gives back a Client that collects the bodies it receives. Speak sends one body on such
 * a link. Sending does not wait for delivery, so the test waits on the collected bodies, or on the
 * server's list of received messages where no delivery is due.
 */
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Room voice on the stand-in room server: what a member sends reaches the
// other members of its room unchanged, never the sender nor another room;
// a stop goes to the one member asked for.
class RoomVoiceRelayTest : public ::testing::Test {
protected:
    struct Client {
        std::shared_ptr<korvath::NW_clsNetWork> link;
        QList<QByteArray> voice;  // 110 bodies, without the appended zero
    };

    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    // The checks in here are EXPECT, not ASSERT, because a fatal assertion can only stand in a
    // function that returns void.
    Client& Enter(const QString& account, int roomId) {
        // The client lives on the heap because the callback and the caller both keep a reference
        // to it; moving the pointer into clients_, or the vector growing later, leaves the object
        // where it is.
        auto client = std::make_unique<Client>();
        Client& c = *client;
        c.link = std::make_shared<korvath::NW_clsNetWork>(tables_);
        c.link->SetReceiveMessageEx([&c](int cmdType, int, const QByteArray& body) {
            // Drops the single zero at the end of the body, so 0C0002D20400 is stored as
            // 0C0002D204 and compares equal to what was sent.
            if (cmdType == 110) c.voice << body.chopped(1);
        });
        c.link->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        EXPECT_TRUE(testkit::WaitUntil([&c] { return c.link->GetConnectState() == 7; }));
        // Counted before the send, so that a message which arrives at once still shows as growth.
        const int before = links_.Room().Received().size();
        c.link->SendMessage(2, QStringList{account, QStringLiteral("1001"), QStringLiteral("1"), QString::number(roomId),
                                           QStringLiteral("0")}
                                   .join(QChar(0)));
        // Without this wait the next client could speak before the server has read this one's
        // entry.
        EXPECT_TRUE(testkit::WaitUntil([&] { return links_.Room().Received().size() > before; }));
        clients_.push_back(std::move(client));
        return c;
    }
    static void Speak(Client& c, const QByteArray& body) {
        c.link->SendByteMessage(110, static_cast<int>(body.size()), body);
    }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    QString report_;
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    // Declared last and so destroyed first: the clients let go of their links before links_ and
    // tables_ go away.
    std::vector<std::unique_ptr<Client>> clients_;
};

TEST_F(RoomVoiceRelayTest, VoiceReachesTheOtherMembersOfTheRoomUnchangedAndAStopOnlyItsMember) {
    Client& tester = Enter(QStringLiteral("tester_1"), 1);
    Client& vip = Enter(QStringLiteral("vip_2"), 1);
    Client& elsewhere = Enter(QStringLiteral("tester_3"), 2);
    // A header pack with a zero byte inside and at its end.
    const QByteArray header = QByteArray::fromHex("070001D2040600000000000200FF4F00");
    const QByteArray acknowledgement = QByteArray::fromHex("0C0002D204");
    Speak(tester, header);
    // The same body twice: both copies must arrive, so equal bodies are not merged.
    Speak(tester, header);
    ASSERT_TRUE(testkit::WaitUntil([&] { return vip.voice.size() == 2; }));
    Speak(vip, acknowledgement);
    ASSERT_TRUE(testkit::WaitUntil([&] { return tester.voice.size() == 1; }));
    EXPECT_EQ(vip.voice, QList<QByteArray>(2, header));
    // One body only, which also shows that the tester's own two headers did not come back.
    EXPECT_EQ(tester.voice, QList<QByteArray>{acknowledgement});

    // Alone in its room, a speaker reaches nobody.
    Speak(elsewhere, header);
    // No client can signal this delivery, so the server's record is used: two headers from the
    // tester, one acknowledgement and this header make four.
    ASSERT_TRUE(testkit::WaitUntil([&] {
        return std::count_if(links_.Room().Received().begin(), links_.Room().Received().end(),
                             [](const testkit::ServerMessage& m) { return m.cmdType == 110; }) == 4;
    }));
    ASSERT_TRUE(links_.RoomVoice().Stop(QStringLiteral("vip_2")));
    // The stop reaches the member as one more 110 body, the third after the two headers.
    ASSERT_TRUE(testkit::WaitUntil([&] { return vip.voice.size() == 3; }));
    EXPECT_EQ(vip.voice.last(), QByteArray::fromHex("0000030000"));
    // No client entered as gm_9, so there is no one to stop and the call reports false.
    EXPECT_FALSE(links_.RoomVoice().Stop(QStringLiteral("gm_9")));
    EXPECT_EQ(tester.voice.size(), 1);
    EXPECT_TRUE(elsewhere.voice.isEmpty());
}

}  // namespace

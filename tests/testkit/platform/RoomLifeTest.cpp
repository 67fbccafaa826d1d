/*
 * Plays a short scripted round of room traffic on local servers and checks what users connected
 * through the client's link code receive. The fixture puts a crowd and two hosts into the state
 * held by the platform links, and the room life changes that same state, so a test can compare the
 * messages with the population and host list behind them. Message 50 from a user is what sets a
 * round going, through the answer installed in SetUp. Messages arrive asynchronously, so each
 * check first waits for one that shows the step is done.
 */
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "testkit/common/TestApplication.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/platform/RoomLife.h"

#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testkit::WaitUntil;

// The tests also spell this room as a literal "11" in expected fields and in the leave message, so
// the two must change together.
constexpr int kRoom = 11;
// The first test needs its second user connected and sent the host list within this pause, before
// the room is put back.
constexpr int kPauseMs = 300;

// A round: one arrives and one of the crowd leaves, a line, a notice that a
// sample host's game begins, a host opens and one closes.
const char* const kTraffic =
    "after 10\n"
    "send 7 1|2001|5|12|0|0|新来的玩家\n"
    "send 7 0|44\n"
    "send 6 3|小明|大家好\n"
    "send 6 6||小明的主机 开始游戏了\n"
    "after 10\n"
    "send 64 {room}|3|1|125|新开的主机|16777343|0|0|1|10|0|1|1001|-ap||\n"
    "send 64 {room}|1|1|101\n"
    "answer 65\n"
    "send 65 1|130|我的新主机|16777343|0|0|1|10|0|1|1001|-ap||\n";

// A room with a crowd of three (seats 26, 42, 44) and two hosts (101, 102),
// its life on the room server of the stand-in, and users on the client's own
// link code.
class RoomLifeTest : public ::testing::Test {
protected:
    struct User {
        std::shared_ptr<korvath::NW_clsNetWork> link;
        QList<std::pair<int, QStringList>> messages;

        QList<QStringList> Of(int type) const {
            QList<QStringList> found;
            for (const auto& [t, fields] : messages)
                if (t == type) found << fields;
            return found;
        }
    };

    void SetUp() override {
        testkit::TestApplication();
        korvath::RegisterMessageTables(tables_);
        // Port 0 lets the system pick free ports, so Enter reads the real one back from the room
        // server.
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
        testkit::RoomPopulation& population = links_.Population();
        population.enabled = true;
        population.sample = testkit::SampleRoom(0);
        population.SetCrowd(kRoom, 3);
        testkit::HostAnswers& hosts = links_.HostScenario();
        hosts.enabled = true;
        hosts.roomHosts.insert(kRoom, hosts.hosts.mid(0, 2));
        const std::optional<testkit::RoomScenario> traffic = testkit::ParseRoomScenario(QString::fromUtf8(kTraffic));
        ASSERT_TRUE(traffic);
        life_ = std::make_unique<testkit::RoomLife>(population, hosts, kRoom, *traffic, kPauseMs);
        // The answer reaches through life_, which is destroyed before links_, so TearDown has to
        // take it out again.
        links_.Room().SetAnswer(50, [this](testkit::LinkPeer& peer, const testkit::ServerMessage&) {
            life_->PlayersAsked(links_.Population().RoomOf(peer));
        });
    }
    void TearDown() override { links_.Room().SetAnswer(50, nullptr); }

    User& Enter(int roomId) {
        // The receive callback keeps a reference to the user, so each one lives on the heap and
        // stays put when the vector grows.
        users_.push_back(std::make_unique<User>());
        User& user = *users_.back();
        user.link = std::make_shared<korvath::NW_clsNetWork>(tables_);
        user.link->SetReceiveMessage([&user](int t, int, const QStringList& f) { user.messages.append({t, f}); });
        user.link->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value; after a
        // timeout Enter still goes on.
        EXPECT_TRUE(WaitUntil([&] { return user.link->GetConnectState() == 7; }, 5000));
        user.link->SendMessage(2, QStringList{"tester_1", "10001", "1", QString::number(roomId), "0"}.join(QChar(0)));
        EXPECT_TRUE(WaitUntil([&] { return !user.Of(2).isEmpty(); }, 5000));
        user.link->SendMessage(50, QStringList{"7", "0"}.join(QChar(0)));
        return user;
    }
    QList<int> HostIds() {
        QList<int> ids;
        for (const testkit::SampleHost& host : links_.HostScenario().HostsOf(kRoom)) ids << host.hostId;
        return ids;
    }

    korvath::MessageTables tables_;
    QString report_;
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    std::unique_ptr<testkit::RoomLife> life_;
    std::vector<std::unique_ptr<User>> users_;
};

TEST_F(RoomLifeTest, ARoundPlaysToTheRoomThenTheRoomComesBackAndTheNextRoundStarts) {
    User& first = Enter(kRoom);
    ASSERT_TRUE(WaitUntil([&] { return !first.Of(63).isEmpty(); }, 5000)) << "the room's hosts come unasked";
    EXPECT_EQ(first.Of(63).first().mid(0, 4), (QStringList{"11", "0", "2", "101"}));
    // The script sends its 7 and 6 lines ahead of both host changes, so the second 64 marks them
    // as arrived too.
    ASSERT_TRUE(WaitUntil([&] { return first.Of(64).size() == 2; }, 5000));
    EXPECT_EQ(first.Of(7), (QList<QStringList>{{"1", "2001", "5", "12", "0", "0", "新来的玩家"}, {"0", "44"}}));
    EXPECT_EQ(first.Of(6), (QList<QStringList>{{"3", "小明", "大家好"}})) << "no game-begin notice for a bystander";
    EXPECT_EQ(HostIds(), (QList<int>{102, 125}));
    EXPECT_EQ(links_.Population().Count(kRoom), 4) << "three, one more, one less, and the user";
    EXPECT_TRUE(first.Of(65).isEmpty()) << "the host answers answer, not the scenario";

    // Whoever enters now gets the hosts as they are, and the round is not
    // started again for him.
    User& second = Enter(kRoom);
    ASSERT_TRUE(WaitUntil([&] { return !second.Of(63).isEmpty(); }, 5000));
    EXPECT_EQ(second.Of(63).first().value(2), QStringLiteral("2"));
    EXPECT_EQ(second.Of(63).first().value(3), QStringLiteral("102"));
    // A host entry takes 13 fields after the three leading ones, so the second id is at 3 + 13 =
    // 16.
    EXPECT_EQ(second.Of(63).first().value(16), QStringLiteral("125"));

    // The pause, then the room as the round found it, to both.
    ASSERT_TRUE(WaitUntil([&] { return second.Of(64).size() >= 2; }, 5000));
    EXPECT_EQ(second.Of(64)[0], (QStringList{"11", "1", "1", "125"}));
    EXPECT_EQ(second.Of(64)[1].mid(0, 5), (QStringList{"11", "3", "1", "101", "小明的主机"}));
    EXPECT_TRUE(second.Of(7).contains(QStringList{"0", "2001"}));
    EXPECT_TRUE(second.Of(7).contains(QStringList{"1", "44", "25", "45", "3", "1", "夜行的猫"}));
    // Both users are in the room here, yet the crowd figure leaves them out, unlike Count above.
    EXPECT_EQ(links_.Population().CrowdOf(kRoom), 3);

    // The second user missed the first round's chat line, so his single line is from round two,
    // while the first user holds one from each.
    ASSERT_TRUE(WaitUntil([&] { return life_->Rounds() == 2 && second.Of(6).size() == 1; }, 5000));
    EXPECT_EQ(first.Of(6).size(), 2);
}

TEST_F(RoomLifeTest, OnlyItsOwnRoomStartsItAndAnEmptyRoomStopsIt) {
    User& elsewhere = Enter(kRoom + 1);
    const auto asked = [this] {
        int count = 0;
        for (const testkit::ServerMessage& m : links_.Room().Received()) count += m.cmdType == 50;
        return count;
    };
    // Waiting until the server has the request gives the next check meaning; before that, nothing
    // could have started anyway.
    ASSERT_TRUE(WaitUntil([&] { return asked() == 1; }, 5000));
    EXPECT_FALSE(life_->Running());
    EXPECT_TRUE(elsewhere.Of(63).isEmpty()) << "a room without hosts of its own sends none unasked";

    User& user = Enter(kRoom);
    ASSERT_TRUE(WaitUntil([&] { return user.Of(64).size() == 2; }, 5000));
    user.link->SendMessage(4, QStringList{"10001", "1", "11"}.join(QChar(0)));
    ASSERT_TRUE(WaitUntil([&] { return !life_->Running(); }, 5000));
    EXPECT_EQ(life_->Rounds(), 1);
    // Host 101 closed during the round and was added back behind 102, hence the changed order, and
    // 125 is gone.
    EXPECT_EQ(HostIds(), (QList<int>{102, 101})) << "the room came back all the same";
}

}  // namespace

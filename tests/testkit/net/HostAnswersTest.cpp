#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"

#include <QTemporaryDir>
#include <functional>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using testkit::HostAnswers;

// A game link to the stand-in room server; every host and team message it
// answers is kept as "type:field|field…".
class HostAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(links_.Start({0, 0, 0, 0}, out_));
        links_.HostScenario().enabled = true;
        link_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
        // Messages outside 40 to 69, such as the answer to entering a room, are dropped here and
        // do not count in Replies.
        link_->SetReceiveMessage([this](int cmdType, int, const QStringList& Msg) {
            if (cmdType >= 40 && cmdType <= 69) replies_ << QString::number(cmdType) + QLatin1Char(':') + Msg.join(QLatin1Char('|'));
        });
        link_->Connect(QStringLiteral("127.0.0.1"), links_.Room().Port());
        // Peer() needs a connection the server already knows, and no test should send before the
        // link is up.
        ASSERT_TRUE(testkit::WaitUntil([this] { return link_->GetConnectState() == 7; }));
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    void Send(int type, const QStringList& fields) { link_->SendMessage(type, fields.join(QChar(0))); }
    // Waits for at least `count` replies since the test began, not for that many more.
    bool Replies(qsizetype count) {
        return testkit::WaitUntil([&] { return replies_.size() >= count; });
    }
    // The newest connection to the room server, which is link_ because the fixture opens no other.
    testkit::LinkPeer& Peer() { return *links_.Room().Peers().back(); }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    QString report_;
    // Writes into report_ and is handed to links_, so both are declared before links_ and outlive
    // it.
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    std::shared_ptr<korvath::NW_clsNetWork> link_;
    QStringList replies_;
};

TEST_F(HostAnswersTest, CreateAnswersTheNewHostThenTheTeamWithTheOwnerInSlotZero) {
    Send(65, {"7", "玩家一", "1001", "-ap", "0"});
    ASSERT_TRUE(Replies(2));
    EXPECT_EQ(replies_[0], QStringLiteral("65:1|201|玩家一|16777343|0|0|1|10|0|1|1001|-ap||"));
    EXPECT_EQ(replies_[1], QStringLiteral("40:4|10|1|0|0|7|10001|玩家一|0|1|0|1|0"));
}

TEST_F(HostAnswersTest, EditsOutsideTheRoomsMapsAreRefused) {
    Send(65, {"7", "玩家一", "1001", "-ap", "0"});
    ASSERT_TRUE(Replies(2));
    // Map 1002 is accepted and changes the host just created, which keeps its id 201; map 2001
    // below is refused with a reason in place of the host.
    Send(66, {"7", "201", "玩家一", "1002", "-ar", "1", "3", "25"});
    Send(66, {"7", "201", "玩家一", "2001", "-ar", "0"});
    ASSERT_TRUE(Replies(4));
    EXPECT_EQ(replies_[2], QStringLiteral("66:1|201|玩家一|16777343|0|0|1|10|0|1|1002|-ar||"));
    EXPECT_EQ(replies_[3], QStringLiteral("66:2|") + HostAnswers::kNotInGroup);
}

TEST_F(HostAnswersTest, TheHostListIsTheSampleRoomsHosts) {
    Send(63, {"7", "1", "0"});
    ASSERT_TRUE(Replies(1));
    const QStringList fields = replies_[0].split(QLatin1Char('|'));
    EXPECT_EQ(fields.mid(0, 3), (QStringList{"63:1", "0", "24"}));
    // The first three fields are the room, a 0 and the number of hosts; the first host's 13 fields
    // start after them.
    EXPECT_EQ(fields.mid(3, 13), testkit::SampleRoom(0).hosts.first().Fields());
}

TEST_F(HostAnswersTest, ARoomWithHostsOfItsOwnSendsThemOnEntryAndKeepsTheirChanges) {
    HostAnswers& answers = links_.HostScenario();
    answers.roomHosts.insert(11, answers.hosts.mid(0, 2));
    Send(2, {"tester_1", "10001", "1", "11", "0"});
    ASSERT_TRUE(Replies(1)) << "unasked, after the entry";
    EXPECT_EQ(replies_[0].split(QLatin1Char('|')).mid(0, 4), (QStringList{"63:11", "0", "2", "101"}));

    // Only the id and the number of players vary, the two values by which the checks below tell
    // whether a change took effect.
    const auto host = [](const char* id, const char* players) {
        return QStringList{id, QStringLiteral("主机"), "16777343", "0", "0", players, "10", "0", "1", "1001", "-ap", "", ""};
    };
    // A change is the room, a kind, a count and then its content: kind 3 adds hosts, 2 replaces
    // them and 1 removes them by id. The cases build on each other, so `ids` is the list after all
    // the changes up to that row, and their order matters.
    const struct {
        QStringList change;
        bool reads;
        QList<int> ids;
        const char* what;
    } cases[] = {
        {QStringList{"11", "3", "1"} + host("125", "1"), true, {101, 102, 125}, "a new host"},
        {QStringList{"11", "3", "1"} + host("125", "9"), true, {101, 102, 125}, "a new host already there: kept"},
        {QStringList{"11", "2", "1"} + host("101", "10"), true, {101, 102, 125}, "a change"},
        {QStringList{"11", "2", "1"} + host("999", "1"), true, {101, 102, 125}, "a change of a host not there"},
        {{"11", "1", "2", "102", "999"}, true, {101, 125}, "gone, one of them not there"},
        {{"11", "1", "3", "101"}, false, {101, 125}, "fewer ids than counted"},
        {QStringList{"11", "3", "1"} + host("70000", "1"), false, {101, 125}, "an id beyond 16 bits"},
        {{"11", "4", "0"}, false, {101, 125}, "another kind"},
    };
    for (const auto& c : cases) {
        // Apply tells whether the change could be read, not whether it altered the list: changing
        // the unknown host 999 returns true and leaves the list as it was.
        EXPECT_EQ(answers.Apply(c.change), c.reads) << c.what;
        QList<int> ids;
        for (const testkit::SampleHost& h : answers.HostsOf(11)) ids << h.hostId;
        EXPECT_EQ(ids, c.ids) << c.what;
    }
    // The change to host 101 took effect, while the second adding of 125 with 9 players did not
    // replace the first with 1.
    EXPECT_EQ(answers.HostsOf(11).first().players, 10);
    EXPECT_EQ(answers.HostsOf(11).last().players, 1);

    // Asked, each room answers its own list.
    Send(63, {"7", "11", "0"});
    Send(63, {"7", "10", "0"});
    ASSERT_TRUE(Replies(3));
    EXPECT_EQ(replies_[1].split(QLatin1Char('|')).mid(0, 4), (QStringList{"63:11", "0", "2", "101"}));
    EXPECT_EQ(replies_[2].split(QLatin1Char('|')).mid(0, 3), (QStringList{"63:10", "0", "24"}));
}

TEST_F(HostAnswersTest, JoinsOnlyAnOpenHostAndALeaveIsToldAsAMemberEventThenAnswered) {
    Send(67, {"7", "102", "天下无敌的剑圣啊", "1", "0"});  // full
    Send(67, {"7", "113", "菜鸟勿进", "1", "0"});          // locked
    Send(67, {"7", "115", "来高手", "1", "0"});            // begun
    Send(67, {"7", "101", "小明的主机", "1", "0"});
    // Three refusals with one message each, then two for the join that succeeds: the answer and
    // the team, with the owner in slot 0 and user 7 in slot 1.
    ASSERT_TRUE(Replies(5));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(replies_[i], QStringLiteral("67:2|1|") + HostAnswers::kCannotJoin) << i;
    EXPECT_EQ(replies_[3], QStringLiteral("67:1|1|101|小明的主机"));
    EXPECT_EQ(replies_[4], QStringLiteral("40:4|10|2|0|0|900|90001|小明的主机|0|20|0|1|0|1|2|7|10001|tester_1|0|1|0|0|0"));
    // A leave tells the user's own departure from slot 1 as a member event,
    // then answers it.
    Send(67, {"7", "101", "小明的主机", "2", "0"});
    ASSERT_TRUE(Replies(7));
    EXPECT_EQ(replies_[5], QStringLiteral("41:4|1|1|7"));
    EXPECT_EQ(replies_[6], QStringLiteral("67:1|2|101|小明的主机"));
}

TEST_F(HostAnswersTest, SeatsAndStatesFollowTheScript) {
    Send(65, {"7", "玩家一", "1001", "-ap", "0"});
    ASSERT_TRUE(Replies(2));
    // Each step waits for its answer: the client's requests and the script's
    // own messages go out in the order they are made.
    const struct {
        // The steps share one team, so each relies on the seats left by those before it: slot 1 is
        // refused because user 41 has just joined there, and the leave names slot 6 because the
        // script moved that user from 1 to 6. In message 41 the second field is 0 for a join and 1
        // for a leave.
        std::function<void()> step;
        const char* reply;
    } steps[] = {
        {[this] { links_.HostScenario().Join(Peer(), 1, {41, 20002, QStringLiteral("十六个字节的名字"), 2, 9, 0}); },
         "41:4|0|1|41|20002|十六个字节的名字|0|9|0|0|0"},
        {[this] { Send(68, {"7", "201", "0", "1"}); }, "68:2|该位置已经有人了！"},
        {[this] { Send(68, {"7", "201", "0", "5"}); }, "68:1|7|0|5"},
        {[this] { Send(69, {"7", "201", "5", "3"}); }, "69:1|5|3"},
        {[this] { links_.HostScenario().SetState(Peer(), 1, 3); }, "69:1|1|3"},
        {[this] { links_.HostScenario().Move(Peer(), 1, 6); }, "68:1|41|1|6"},
        {[this] { links_.HostScenario().Leave(Peer(), 6); }, "41:4|1|6|41"},
    };
    for (const auto& s : steps) {
        // Taken before the step, so that a reply arriving while the step runs is counted too.
        const qsizetype before = replies_.size();
        s.step();
        ASSERT_TRUE(Replies(before + 1)) << s.reply;
        EXPECT_EQ(replies_.last().toStdString(), std::string(s.reply));
    }
}

}  // namespace

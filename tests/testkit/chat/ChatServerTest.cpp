// The stand-in chat server between two scripted peers on loopback: the chat
// login with its friend list, online changes, add-friend requests, private
// lines, following, searching, and answers scripted to go wrong.
#include "ChatPeersFixture.h"

#include "platform/clock/FakeClock.h"

namespace testkit {
namespace {

class ChatServerTest : public ChatPeersTest {};

TEST_F(ChatServerTest, TheSampleListsHoldTheFriendsTheTestsNeed) {
    const FriendLists lists = LoadFriendLists();
    ASSERT_TRUE(lists.contains("tester_1"));
    EXPECT_EQ(lists["tester_1"].first().nickName, kVip);
    EXPECT_EQ(lists["vip_2"].first().nickName, kTester);
    EXPECT_EQ(lists["tester_3"].size(), ChatServer::kMostFriends - 1) << "room for tester_1, and no one more";
}

TEST_F(ChatServerTest, AChatLoginListsFriendsWithTheirIdsAndTellsThoseOnline) {
    auto vip = Peer("vip_2");
    ASSERT_TRUE(vip->LogIn(ports_));
    EXPECT_EQ(vip->ChatId(), 510002u);
    const QStringList first = vip->ChatArrivals(101).first();
    EXPECT_EQ(first.mid(0, 7), (QStringList{"1", "510002", "2", "0", kTester, "tester_1", "880001"}));

    auto tester = Peer("tester_1");
    ASSERT_TRUE(tester->LogIn(ports_));
    const QStringList login = tester->ChatArrivals(101).first();
    EXPECT_EQ(login.mid(0, 7), (QStringList{"1", "510001", "4", "510002", kVip, "vip_2", "880002"}));
    EXPECT_EQ(login.mid(7, 4), (QStringList{"0", "离线好友甲", "friend_a", "880101"}));
    ASSERT_TRUE(Waits(*vip, 107));
    EXPECT_EQ(vip->ChatArrivals(107).first(), (QStringList{"1", "510001", kTester}));

    tester->LeaveChat();
    ASSERT_TRUE(Waits(*vip, 107, 2));
    EXPECT_EQ(vip->ChatArrivals(107).last(), (QStringList{"2", "510001", kTester}));
    EXPECT_EQ(chat_.ChatIdOf(kTester), 0u);
}

TEST_F(ChatServerTest, AChatLoginWithoutTheGameLoginIsRefusedAndTheFullestListIs204) {
    chat_.Friends()["tester_3"].append({kTester, "tester_1", 880001});
    auto third = Peer("tester_3");
    ASSERT_TRUE(third->LogIn(ports_));
    EXPECT_EQ(third->ChatArrivals(101).first().size(), 3 + 4 * ChatServer::kMostFriends);
    chat_.gameLogin = [](const QString&, uint32_t) { return false; };
    auto vip = Peer("vip_2");
    EXPECT_FALSE(vip->LogIn(ports_, 1500));
    EXPECT_EQ(vip->ChatArrivals(101).first(), QStringList{"0"});
}

TEST_F(ChatServerTest, LinesGoToTheRecipientAndBackOrReportTheRecipientOut) {
    auto tester = Peer("tester_1");
    auto vip = Peer("vip_2");
    ASSERT_TRUE(tester->LogIn(ports_));
    ASSERT_TRUE(vip->LogIn(ports_));
    vip->autoAnswer = QStringLiteral("收到");
    tester->Say(kVip, QStringLiteral("你好"));
    ASSERT_TRUE(Waits(*tester, 106, 2));
    EXPECT_EQ(tester->ChatArrivals(106)[0], (QStringList{"510001", "0", kVip, kTester, "你好"}));
    EXPECT_EQ(tester->ChatArrivals(106)[1], (QStringList{"510002", "0", kTester, kVip, "收到"}));
    EXPECT_EQ(vip->ChatArrivals(106).first(), (QStringList{"510001", "0", kVip, kTester, "你好"}));

    vip->LeaveChat();
    ASSERT_TRUE(WaitUntil([&] { return chat_.ChatIdOf(kVip) == 0; }, 5000));
    tester->Say(kVip, QStringLiteral("在吗"));
    ASSERT_TRUE(Waits(*tester, 106, 3));
    EXPECT_EQ(tester->ChatArrivals(106).last(), (QStringList{"0", "0", kVip, kTester, "在吗"}));
}

TEST_F(ChatServerTest, AnAddFriendRequestIsAskedAndAnsweredBothWays) {
    auto tester = Peer("tester_1");
    auto third = Peer("tester_3");
    ASSERT_TRUE(tester->LogIn(ports_));
    third->AddFriend(kTester, "hi");  // not logged in yet: nothing
    ASSERT_TRUE(third->LogIn(ports_));
    third->AddFriend(QStringLiteral("nobody"), QString());
    ASSERT_TRUE(Waits(*third, 104));
    EXPECT_EQ(third->ChatArrivals(104).first(), (QStringList{"4", "0", "nobody"}));

    third->AddFriend(kTester, QStringLiteral("加我"));
    ASSERT_TRUE(Waits(*tester, 103));
    EXPECT_EQ(tester->ChatArrivals(103).first(), (QStringList{"1", "510003", "测试玩家三", "加我"}));
    tester->AnswerFriend(510003, QStringLiteral("测试玩家三"), 2);
    ASSERT_TRUE(Waits(*third, 104, 2));
    EXPECT_EQ(third->ChatArrivals(104)[1], (QStringList{"2", "510001", kTester}));

    tester->AnswerFriend(510003, QStringLiteral("测试玩家三"), 1);
    ASSERT_TRUE(Waits(*third, 104, 3));
    EXPECT_EQ(third->ChatArrivals(104)[2], (QStringList{"1", "510001", kTester, "tester_1", "880001"}));
    ASSERT_TRUE(Waits(*tester, 104));
    EXPECT_EQ(tester->ChatArrivals(104).first(), (QStringList{"1", "510003", "测试玩家三", "tester_3", "880003"}))
        << "the accepting side is told the new friend's number too";
    EXPECT_EQ(chat_.Friends()["tester_1"].last().nickName, QStringLiteral("测试玩家三"));
}

// The two sample users become friends out of the box, which fills tester_3's
// list to the most one login reply carries: a friend more, asked for by him
// or by another, is answered as a full list (3), whether the list was full at
// the request or filled before its answer, so that no friend is lost at his
// next login.
TEST_F(ChatServerTest, TheSampleUsersBecomeFriendsAndAFullListIsAnsweredAsFull) {
    const QString gm = QStringLiteral("管理员九");
    auto tester = LoggedIn("tester_1");
    auto third = LoggedIn("tester_3");
    auto master = LoggedIn("gm_9");
    EXPECT_EQ(Ask(*master, 103, {kCaptain, QString()}, third.get()), (QStringList{"1", "510009", gm, ""}));

    EXPECT_EQ(Ask(*tester, 103, {kCaptain, QStringLiteral("加我")}, third.get()),
              (QStringList{"1", "510001", kTester, "加我"}));
    EXPECT_EQ(Ask(*third, 104, {"510001", kTester, "1"}, tester.get()),
              (QStringList{"1", "510003", kCaptain, "tester_3", "880003"}));
    ASSERT_TRUE(Waits(*third, 104));
    EXPECT_EQ(third->ChatArrivals(104).first(), (QStringList{"1", "510001", kTester, "tester_1", "880001"}));
    EXPECT_EQ(chat_.Friends()["tester_3"].size(), ChatServer::kMostFriends);

    // The earlier request, agreed to now that the list is full.
    EXPECT_EQ(Ask(*third, 104, {"510009", gm, "1"}, master.get()), (QStringList{"3", "510003", kCaptain}));
    ASSERT_TRUE(Waits(*third, 104, 2));
    EXPECT_EQ(third->ChatArrivals(104).last(), (QStringList{"3", "510009", gm}));
    // Asked while full, from either side: answered at once, no one else asked.
    master->AddFriend(kCaptain, QString());
    third->AddFriend(gm, QString());
    ASSERT_TRUE(Waits(*master, 104, 2));
    ASSERT_TRUE(Waits(*third, 104, 3));
    EXPECT_EQ(master->ChatArrivals(104).last(), (QStringList{"3", "0", kCaptain}));
    EXPECT_EQ(third->ChatArrivals(104).last(), (QStringList{"3", "0", gm}));
    EXPECT_EQ(third->ChatArrivals(103).size(), 2);
    EXPECT_TRUE(master->ChatArrivals(103).isEmpty());

    EXPECT_EQ(chat_.Friends()["tester_3"].size(), ChatServer::kMostFriends);
    for (const FriendEntry& entry : chat_.Friends()["gm_9"]) EXPECT_NE(entry.nickName, kCaptain);
}

// A user whose client stops keeping its login alive while its links stay
// open (its network is gone): a minute after his last keep-alive the server's
// own sweep takes him out for his friends and his lines. A scripted user that
// never kept alive is not watched.
TEST_F(ChatServerTest, AUserWhoseKeepAlivesStopIsTakenOfflineAMinuteLater) {
    platform::FakeClock clock(5000000);
    auto tester = LoggedIn("tester_1");
    auto vip = LoggedIn("vip_2");
    auto third = LoggedIn("tester_3");
    const auto keepAlive = [](ScriptedPeer& peer) {
        const qsizetype answered = peer.ChatArrivals(102).size();
        peer.KeepAlive();
        return Waits(peer, 102, answered + 1);
    };
    ASSERT_TRUE(keepAlive(*tester));
    ASSERT_TRUE(keepAlive(*vip));
    clock.Advance(ChatServer::kSilentMs / 2);
    ASSERT_TRUE(keepAlive(*tester));
    clock.Advance(ChatServer::kSilentMs / 2);
    chat_.SweepSilent();
    EXPECT_NE(chat_.ChatIdOf(kVip), 0u) << "silent for exactly the limit";

    clock.Advance(1);
    ASSERT_TRUE(WaitUntil([&] { return chat_.ChatIdOf(kVip) == 0; }, 5000)) << "at the sweep timer's next round";
    EXPECT_NE(chat_.ChatIdOf(kTester), 0u);
    EXPECT_NE(chat_.ChatIdOf(kCaptain), 0u) << "never kept alive";
    ASSERT_TRUE(Waits(*tester, 107, 2)) << "after the one of his login";
    EXPECT_EQ(tester->ChatArrivals(107).last(), (QStringList{"2", "510002", kVip}));
    EXPECT_EQ(Ask(*tester, 106, {"0", kVip, kTester, QStringLiteral("在吗")}),
              (QStringList{"0", "0", kVip, kTester, QStringLiteral("在吗")}));
}

TEST_F(ChatServerTest, FollowingAndSearchingAnswerFromWhereTheFriendIs) {
    auto tester = Peer("tester_1");
    auto vip = Peer("vip_2");
    ASSERT_TRUE(tester->LogIn(ports_));
    ASSERT_TRUE(vip->LogIn(ports_));
    ASSERT_TRUE(vip->EnterRoom(ports_, 11));
    struct Ask {
        QString name;
        QStringList answer;
    };
    const Ask asks[] = {
        {kVip, {"1", kVip, "1", "1", "11"}},
        {QStringLiteral("离线好友甲"), {"0", "离线好友甲", "0", "0", "0"}},
    };
    int n = 0;
    for (const Ask& ask : asks) {
        tester->Follow(510002, ask.name);
        ASSERT_TRUE(Waits(*tester, 108, ++n));
        EXPECT_EQ(tester->ChatArrivals(108).last(), ask.answer);
    }
    tester->Search(2, kVip);
    tester->Search(3, QStringLiteral("无此人"));
    ASSERT_TRUE(Waits(*tester, 109, 2));
    EXPECT_EQ(tester->ChatArrivals(109)[0], (QStringList{"1", "vip_2", kVip, "880002", "1", "8"}));
    EXPECT_EQ(tester->ChatArrivals(109)[1], (QStringList{"4", "没有找到昵称为无此人的玩家！"}));
}

TEST_F(ChatServerTest, AnswersCanArriveTwiceLateMalformedOrNotAtAll) {
    auto tester = Peer("tester_1");
    auto vip = Peer("vip_2");
    ASSERT_TRUE(tester->LogIn(ports_));
    ASSERT_TRUE(vip->LogIn(ports_));
    const auto say = [&](ChatServer::Fault fault, const char* text) {
        chat_.SetFault(106, fault);
        const qsizetype before = links_.Chat().Received().size();
        vip->Say(kTester, QString::fromLatin1(text));
        ASSERT_TRUE(WaitUntil([&] { return links_.Chat().Received().size() > before; }, 5000));
    };
    say(ChatServer::Fault::kDuplicate, "a");
    say(ChatServer::Fault::kDrop, "b");
    say(ChatServer::Fault::kLate, "c");
    say(ChatServer::Fault::kNone, "d");
    ASSERT_TRUE(Waits(*tester, 106, 4));
    QStringList texts;
    for (const QStringList& line : tester->ChatArrivals(106)) texts << line.value(4);
    EXPECT_EQ(texts, (QStringList{"a", "a", "d", "c"}));
    // A malformed line is no line: the next whole one is the fifth to arrive.
    say(ChatServer::Fault::kMalformed, "e");
    say(ChatServer::Fault::kNone, "f");
    ASSERT_TRUE(Waits(*tester, 106, 5));
    EXPECT_EQ(tester->ChatArrivals(106).last().value(4), "f");
}

}  // namespace
}  // namespace testkit

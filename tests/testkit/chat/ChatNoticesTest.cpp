// The stand-in chat server's blacklists, invitations, game-master lines and
// notices between scripted peers on loopback.
#include "ChatPeersFixture.h"
#include "testkit/chat/ChatNotices.h"

#include <map>
#include <string>

namespace testkit {
namespace {

const QString kGm = QStringLiteral("管理员九");

class ChatNoticesTest : public ChatPeersTest {
protected:
    void SetUp() override {
        ChatPeersTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* account : {"tester_1", "vip_2", "gm_9"}) {
            peers_[account] = Peer(account);
            ASSERT_TRUE(peers_[account]->LogIn(ports_)) << account;
        }
    }
    ScriptedPeer& P(const char* account) { return *peers_.at(account); }
    // What is under way reaches `peer` before the answer to a request it
    // sends last (its blacklist, 120); none of it may be `cmdType`.
    static void NoneArrives(ScriptedPeer& peer, int cmdType, qsizetype before) {
        const qsizetype asked = peer.ChatArrivals(120).size();
        peer.Send(120, {QString::number(peer.ChatId())});
        ASSERT_TRUE(Waits(peer, 120, asked + 1));
        EXPECT_EQ(peer.ChatArrivals(cmdType).size(), before);
    }

    ChatNotices notices_{links_, chat_};
    std::map<std::string, std::unique_ptr<ScriptedPeer>> peers_;
};

TEST_F(ChatNoticesTest, ABlacklistedNameReachesTheUserAgainOnlyOnceRemoved) {
    ScriptedPeer& tester = P("tester_1");
    ScriptedPeer& vip = P("vip_2");
    tester.Send(120, {QString::number(tester.ChatId())});
    ASSERT_TRUE(Waits(tester, 120));
    EXPECT_EQ(tester.ChatArrivals(120).first(), (QStringList{"3", "捣乱的玩家", "spam_sixteen_ch1", "八个汉字的黑名单"}));

    ASSERT_TRUE(notices_.Blacklist("tester_1", kVip));
    EXPECT_FALSE(notices_.Blacklist("tester_1", kVip)) << "already listed: nothing told";
    ASSERT_TRUE(Waits(tester, 121));
    EXPECT_EQ(tester.ChatArrivals(121), (QList<QStringList>{{"1", "1", kVip}}));

    vip.Say(kTester, QStringLiteral("在吗"));
    vip.AddFriend(kTester, QStringLiteral("加我"));
    vip.InviteToParty(kTester, 1, QStringLiteral("127.0.0.1"), 77, 1);
    ASSERT_TRUE(Waits(vip, 106));
    EXPECT_EQ(vip.ChatArrivals(106).first(), (QStringList{"0", "0", kTester, kVip, "在吗"})) << "reported undelivered";
    NoneArrives(tester, 106, 0);
    EXPECT_TRUE(tester.ChatArrivals(103).isEmpty());
    EXPECT_TRUE(tester.ChatArrivals(123).isEmpty());

    ASSERT_TRUE(notices_.Unblacklist("tester_1", kVip));
    ASSERT_TRUE(Waits(tester, 121, 2));
    EXPECT_EQ(tester.ChatArrivals(121).last(), (QStringList{"1", "2", kVip}));
    vip.Say(kTester, QStringLiteral("在吗"));
    ASSERT_TRUE(Waits(tester, 106));
    EXPECT_EQ(tester.ChatArrivals(106).first().value(4), QStringLiteral("在吗"));
}

TEST_F(ChatNoticesTest, InvitationsGoToTheInvitedAndTheirAnswersBack) {
    ScriptedPeer& tester = P("tester_1");
    ScriptedPeer& vip = P("vip_2");
    vip.InviteToParty(kTester, 1, QStringLiteral("127.0.0.1"), 77, 1);
    ASSERT_TRUE(Waits(tester, 123));
    EXPECT_EQ(tester.ChatArrivals(123).first(),
              (QStringList{"510002", kVip, kTester, "1", "1", "127.0.0.1", "77", "1"}));
    QStringList agreed = tester.ChatArrivals(123).first();
    agreed[0] = QString::number(tester.ChatId());
    agreed[3] = QStringLiteral("3");
    tester.Send(123, agreed);
    ASSERT_TRUE(Waits(vip, 123));
    EXPECT_EQ(vip.ChatArrivals(123).first(), agreed);

    vip.Send(125, {QString::number(vip.ChatId()), kTester, kVip, "9", QStringLiteral("龙之战队")});
    ASSERT_TRUE(Waits(tester, 125));
    EXPECT_EQ(tester.ChatArrivals(125).first(), (QStringList{"510002", kTester, kVip, "9", "龙之战队"}));
    tester.Send(126, {QString::number(tester.ChatId()), "2", kVip, "9", QStringLiteral("龙之战队")});
    ASSERT_TRUE(Waits(vip, 126));
    EXPECT_EQ(vip.ChatArrivals(126).first(), (QStringList{"510001", "2", kTester, "9", "龙之战队"}));

    // vip_2 is in a sample war team: an invitation to him comes back refused.
    tester.Send(125, {QString::number(tester.ChatId()), kVip, kTester, "9", QStringLiteral("新战队")});
    ASSERT_TRUE(Waits(tester, 125, 2));
    EXPECT_EQ(tester.ChatArrivals(125).last().value(3), QStringLiteral("0"));
    EXPECT_EQ(vip.ChatArrivals(125).size(), 0);
}

TEST_F(ChatNoticesTest, APeerThatAcceptsAgreesToFriendRequestsAndWarTeamInvitations) {
    ScriptedPeer& tester = P("tester_1");
    ScriptedPeer& gm = P("gm_9");
    gm.acceptInvitations = true;
    tester.AddFriend(kGm, QStringLiteral("加我"));
    ASSERT_TRUE(Waits(tester, 104));
    EXPECT_EQ(tester.ChatArrivals(104).first().mid(0, 3), (QStringList{"1", "510009", kGm}));

    tester.Send(125, {QString::number(tester.ChatId()), kGm, kTester, "77", QStringLiteral("龙之队")});
    ASSERT_TRUE(Waits(tester, 126));
    EXPECT_EQ(tester.ChatArrivals(126).first(), (QStringList{"510009", "1", kGm, "77", "龙之队"}));
    ASSERT_TRUE(Waits(gm, 111)) << "he joined the team";
    ASSERT_NE(chat_.WarTeams().TeamOf(kGm), nullptr);
}

TEST_F(ChatNoticesTest, OnlyAGameMastersLineIsRelayedNamedByHisLogin) {
    ScriptedPeer& tester = P("tester_1");
    ScriptedPeer& gm = P("gm_9");
    P("vip_2").GmLine(QStringLiteral("我不是管理员"));
    gm.Send(124, {QString::number(gm.ChatId()), "vip_2", QStringLiteral("今晚八点联赛")});
    for (ScriptedPeer* peer : {&tester, &gm, &P("vip_2")}) {
        ASSERT_TRUE(Waits(*peer, 124));
        EXPECT_EQ(peer->ChatArrivals(124), (QList<QStringList>{{"510009", kGm, "今晚八点联赛"}}));
    }
}

TEST_F(ChatNoticesTest, NoticesOnDemandWithTheFaultsOfTheirType) {
    ScriptedPeer& tester = P("tester_1");
    chat_.SetFault(128, ChatServer::Fault::kDuplicate);
    ASSERT_TRUE(notices_.SendNotice(kTester, QStringLiteral("服务器维护")));
    ASSERT_TRUE(notices_.SendWarTeamNotice(kTester, 1, QStringLiteral("周六战队赛")));
    ASSERT_TRUE(Waits(tester, 128, 2));
    EXPECT_EQ(tester.ChatArrivals(128).last(), (QStringList{"0", "服务器维护"}));
    ASSERT_TRUE(Waits(tester, 122));
    EXPECT_EQ(tester.ChatArrivals(122).first(), (QStringList{"1", "周六战队赛"}));
    EXPECT_FALSE(notices_.SendNotice(QStringLiteral("不在线的人"), QStringLiteral("x")));

    // Held back, the line arrives after the next one.
    chat_.SetFault(124, ChatServer::Fault::kLate);
    notices_.SendGmLine(kTester, kGm, QStringLiteral("第一"));
    chat_.SetFault(124, ChatServer::Fault::kNone);
    notices_.SendGmLine(kTester, kGm, QStringLiteral("第二"));
    ASSERT_TRUE(Waits(tester, 124, 2));
    EXPECT_EQ(tester.ChatArrivals(124)[0].value(2), QStringLiteral("第二"));
    EXPECT_EQ(tester.ChatArrivals(124)[1].value(2), QStringLiteral("第一"));
}

}  // namespace
}  // namespace testkit

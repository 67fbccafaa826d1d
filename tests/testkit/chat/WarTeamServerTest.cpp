// The stand-in's war teams between scripted peers on loopback: the sample
// teams, the team in packets, directory pages, states and details, war-team
// lines, and joining, leaving and removal.
#include "ChatPeersFixture.h"

namespace testkit {
namespace {

const QString kTeam = QStringLiteral("龙之队");

class WarTeamServerTest : public ChatPeersTest {
protected:
    // Packet index, member count and first member of each 111 that arrived.
    static QList<QStringList> Packets(const ScriptedPeer& peer) {
        QList<QStringList> packets;
        for (const QStringList& f : peer.ChatArrivals(111)) packets << QStringList{f.value(2), f.value(9), f.value(14)};
        return packets;
    }
};

TEST_F(WarTeamServerTest, TheSampleTeamsHoldWhatTheTestsNeed) {
    const QList<WarTeamSample> teams = LoadWarTeams();
    ASSERT_EQ(teams.size(), 21);
    const WarTeamSample& dragons = teams.first();
    EXPECT_EQ(dragons.name, kTeam);
    EXPECT_EQ(dragons.members.size(), 40);
    EXPECT_EQ(dragons.captain, kCaptain);
    EXPECT_EQ(chat_.WarTeams().TeamOf(kCaptain), &chat_.WarTeams().Teams().first());
    EXPECT_NE(chat_.WarTeams().TeamOf(kVip), nullptr);
    EXPECT_EQ(chat_.WarTeams().TeamOf(kTester), nullptr);
    int notAllowed = 0;
    for (const WarTeamSampleMember& m : dragons.members) notAllowed += (m.stateBits & 1) == 0;
    EXPECT_GE(notAllowed, 2);
}

TEST_F(WarTeamServerTest, TheTeamComesInPacketsInTheOrderSet) {
    auto tester = LoggedIn("tester_1");
    EXPECT_EQ(Ask(*tester, 111, {}), QStringList{"0"});

    auto vip = LoggedIn("vip_2");
    vip->Send(111, {QString::number(vip->ChatId())});
    ASSERT_TRUE(Waits(*vip, 111, 3));
    EXPECT_EQ(Packets(*vip), (QList<QStringList>{{"1", "16", kCaptain}, {"2", "16", "月之女祭司12"}, {"3", "8", "石像鬼28"}}));
    const QStringList header = vip->ChatArrivals(111).first().mid(0, 9);
    EXPECT_EQ(header, (QStringList{"1", "3", "1", "4077", "77", kCaptain, kTeam, "3", "每晚八点集合训练，周末联赛全员到齐"}));

    chat_.WarTeams().SetPacketOrder({2, 3, 1, 2, 2});
    chat_.WarTeams().SetTeamNumberZero(true);
    vip->Send(111, {QString::number(vip->ChatId())});
    ASSERT_TRUE(Waits(*vip, 111, 8));
    QStringList indexes, numbers;
    for (const QStringList& f : vip->ChatArrivals(111).mid(3)) {
        indexes << f[2];
        numbers << f[4];
    }
    EXPECT_EQ(indexes, (QStringList{"2", "3", "1", "2", "2"}));
    EXPECT_EQ(numbers, QStringList(5, "0"));
}

TEST_F(WarTeamServerTest, PagesStatesAndDetails) {
    auto vip = LoggedIn("vip_2");
    const QStringList first = Ask(*vip, 113, {"0", "", "1"});
    ASSERT_EQ(first.size(), 4 + 5 * 8);
    EXPECT_EQ(first.mid(0, 9), (QStringList{"1", "1", "3", "8", "77", kTeam, "3", "40", "每晚八点集合训练，周末联赛全员到齐"}));
    const QStringList last = Ask(*vip, 113, {"0", "", "3"});
    EXPECT_EQ(last.mid(0, 4), (QStringList{"1", "3", "3", "5"}));
    EXPECT_EQ(Ask(*vip, 113, {"0", "", "5000"}).value(0), "0");

    // Each member's online state; his state bits came with the team.
    const QStringList states = Ask(*vip, 116, {"4077"});
    ASSERT_EQ(states.size(), 2 + 3 * 40);
    EXPECT_EQ(states.mid(0, 11), (QStringList{"4077", "40", "1", kCaptain, "0", "1", kVip, "1", "1",
                                              QStringLiteral("八个汉字的长名字"), "0"}));
    for (qsizetype kind = 2; kind < states.size(); kind += 3) EXPECT_EQ(states[kind], "1") << kind;

    EXPECT_EQ(Ask(*vip, 119, {kCaptain}), (QStringList{kCaptain, "4", "880003", "98000", "120", "45", "35", "0", "0", "0", "0"}));
    // Outside the teams: a sample account's profile, a room player; nobody
    // else is answered.
    const QStringList tester = Ask(*vip, 119, {kTester});
    EXPECT_EQ(tester.value(0), kTester);
    EXPECT_EQ(tester.value(2), "880001");
    EXPECT_EQ(Ask(*vip, 119, {QStringLiteral("天下无敌的剑圣啊")}).mid(0, 3),
              (QStringList{QStringLiteral("天下无敌的剑圣啊"), "3", "30909"}));
    vip->Send(119, {QString::number(vip->ChatId()), QStringLiteral("无名氏")});
    vip->Send(116, {QString::number(vip->ChatId()), "4077"});
    ASSERT_TRUE(Waits(*vip, 116, 2));
    EXPECT_EQ(vip->ChatArrivals(119).size(), 3) << "no answer for an unknown name";
}

TEST_F(WarTeamServerTest, TheCaptainSwitchesABattlePermissionAndTheTeamHearsIt) {
    auto vip = LoggedIn("vip_2");
    auto captain = LoggedIn("tester_3");
    const QString restricted = QStringLiteral("八个汉字的长名字");
    // Not the captain: nothing changes. His request (the captain's own
    // permission off) goes first and differs from the captain's, so that its
    // answer, had it one, would be told apart and arrive before the captain's.
    vip->Send(127, {QString::number(vip->ChatId()), "4077", kCaptain, "0"});
    captain->Send(127, {QString::number(captain->ChatId()), "4077", restricted, "1"});
    ASSERT_TRUE(Waits(*vip, 116));
    ASSERT_TRUE(Waits(*captain, 116));
    EXPECT_EQ(vip->ChatArrivals(116), (QList<QStringList>{{"4077", "1", "2", restricted, "1"}}));
    EXPECT_EQ(captain->ChatArrivals(116), (QList<QStringList>{{"4077", "1", "2", restricted, "1"}}));
    captain->Send(127, {QString::number(captain->ChatId()), "4077", kVip, "0"});
    ASSERT_TRUE(Waits(*vip, 116, 2));
    EXPECT_EQ(vip->ChatArrivals(116).last(), (QStringList{"4077", "1", "2", kVip, "0"}));
}

TEST_F(WarTeamServerTest, TheScriptedVipAcceptsAnInvitationAndAnswersTeamLines) {
    auto vip = LoggedIn("vip_2");
    auto captain = LoggedIn("tester_3");
    vip->acceptInvitations = true;
    vip->warChatAnswer = QStringLiteral("收到");
    vip->LeaveWarTeam(4077);
    ASSERT_TRUE(Waits(*captain, 117));

    ASSERT_TRUE(chat_.WarTeams().Invite(77, kVip));
    ASSERT_TRUE(Waits(*captain, 117, 2));
    EXPECT_EQ(captain->ChatArrivals(117).last().mid(0, 5), (QStringList{"1", "77", "1", "0", kVip}));
    ASSERT_TRUE(Waits(*vip, 111, 3)) << "the team of 40 again";

    captain->WarChat(4077, 77, kTeam, QStringLiteral("大家好\\05"));
    ASSERT_TRUE(WaitUntil([&] {
        for (const QStringList& f : captain->ChatArrivals(118))
            if (f.value(4) == kVip && f.value(5) == QStringLiteral("收到")) return true;
        return false;
    }, 5000));
}

TEST_F(WarTeamServerTest, LinesJoiningLeavingAndRemoval) {
    auto vip = LoggedIn("vip_2");
    auto tester = LoggedIn("tester_1");

    vip->WarChat(4077, 77, kTeam, QStringLiteral("大家好\\05"));
    ASSERT_TRUE(Waits(*vip, 118));
    EXPECT_EQ(vip->ChatArrivals(118).first(), (QStringList{"510002", "4077", "77", kTeam, kVip, QStringLiteral("大家好\\05")}));
    tester->WarChat(4077, 77, kTeam, QStringLiteral("我不是队员"));
    ASSERT_TRUE(Waits(*tester, 118));
    EXPECT_EQ(tester->ChatArrivals(118).first().value(0), "0");

    // Invited, tester_1 agrees: he gets the team of 41, vip_2 the join.
    ASSERT_TRUE(chat_.WarTeams().Invite(77, kTester));
    ASSERT_TRUE(Waits(*tester, 125));
    EXPECT_EQ(tester->ChatArrivals(125).first(), (QStringList{"0", kTester, kCaptain, "77", kTeam}));
    tester->Send(126, {QString::number(tester->ChatId()), "1", kCaptain, "77", kTeam});
    ASSERT_TRUE(Waits(*tester, 111, 3));
    EXPECT_EQ(Packets(*tester).last(), (QStringList{"3", "9", "石像鬼28"}));
    ASSERT_TRUE(Waits(*vip, 117));
    EXPECT_EQ(vip->ChatArrivals(117).first(), (QStringList{"1", "77", "1", "0", kTester, "0", "880001", "1"}));

    // vip_2 leaves: both hear it; the captain removes tester_1: he hears it.
    vip->LeaveWarTeam(4077);
    ASSERT_TRUE(Waits(*tester, 117));
    EXPECT_EQ(tester->ChatArrivals(117).first().mid(0, 5), (QStringList{"1", "77", "2", "1", kVip}));
    ASSERT_TRUE(Waits(*vip, 117, 2));
    ASSERT_TRUE(chat_.WarTeams().RemoveMember(kTester));
    ASSERT_TRUE(Waits(*tester, 117, 2));
    EXPECT_EQ(tester->ChatArrivals(117).last().mid(0, 5), (QStringList{"1", "77", "2", "2", kTester}));
    EXPECT_EQ(chat_.WarTeams().TeamOf(kTester), nullptr);
    EXPECT_EQ(chat_.WarTeams().Teams().first().members.size(), 39);
}

}  // namespace
}  // namespace testkit

#include "WarTeamFixture.h"

#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace socialtest {
namespace {

using korvath::MyWarTeam;
using korvath::RecMsg_111;

const QList<PacketMember> kFirst{{QStringLiteral("captain1")}, {QStringLiteral("甲")}};
const QList<PacketMember> kSecond{{QStringLiteral("乙")}, {QStringLiteral("丙")}};
const QList<PacketMember> kThird{{QStringLiteral("offline_member16")}};

// 116 asking for the states: my chat id 5001 and the server key 4077, low byte first.
const QByteArray kStatesRequest = QByteArray::fromHex("89130000ed0f0000");

TEST_F(WarTeamTest, ASeriesInAnyOrderShowsTheTeamOnceWhenItsLastPacketArrives) {
    struct Case {
        QList<int> order;
        QStringList members;  // in the record's order once complete
        QStringList afterPacketOne;  // the record's members right after packet 1 arrived
    };
    const QStringList all{"captain1", "甲", "乙", "丙", "offline_member16"};
    const Case cases[] = {
        {{1, 3, 2}, {"captain1", "甲", "offline_member16", "乙", "丙"}, {"captain1", "甲"}},
        {{1, 2, 2, 3}, all, {"captain1", "甲"}},
        // Packet 1 restarts the record with its own members: 2 and 3 are needed again.
        {{2, 3, 1, 2, 3}, all, {"captain1", "甲"}},
    };
    const QList<PacketMember>* packets[] = {nullptr, &kFirst, &kSecond, &kThird};
    for (const Case& c : cases) {
        ResetTeam();
        warList_.Clear();
        Sent();
        std::string what = "order";
        for (int index : c.order) what += " " + std::to_string(index);
        for (int step = 0; step < c.order.size(); ++step) {
            const int index = c.order[step];
            RecMsg_111(Packet(3, index, *packets[index]));
            const bool last = step == c.order.size() - 1;
            if (index == 1) {
                EXPECT_EQ(MemberNames(), c.afterPacketOne) << what;
            }
            EXPECT_EQ(korvath::WarTeamInfoAssembling(), !last) << what << " step " << step;
            EXPECT_EQ(SentOf(116), last ? QList<QByteArray>{kStatesRequest} : QList<QByteArray>{}) << what << " step " << step;
            EXPECT_EQ(korvath::WarTeamLineText(), last ? QStringLiteral("战队名：龙之队") : QString()) << what;
            EXPECT_EQ(warList_.ListCount(), last ? 5 : 0) << what;
        }
        EXPECT_EQ(MemberNames(), c.members) << what;
        EXPECT_EQ(MyWarTeam().MemberCount, 5);
        EXPECT_EQ(MyWarTeam().TeamId, kTeamId);
        EXPECT_EQ(MyWarTeam().ServerTeamId, kServerTeamId);
        EXPECT_EQ(MyWarTeam().LeaderName, QStringLiteral("captain1"));
        EXPECT_EQ(MyWarTeam().TeamInfo, QStringLiteral("公告"));
        EXPECT_EQ(MyWarTeam().PacketSeen, QList<int16_t>({0, 0, 0, 0})) << "set back for the next series";
        QStringList rows = RowNames();
        rows.sort();
        QStringList expected = all;
        expected.sort();
        EXPECT_EQ(rows, expected) << "every member listed once";
    }
}

TEST_F(WarTeamTest, SeriesEdges) {
    // Header team number 0: complete, but no team.
    RecMsg_111(Packet(1, 1, kFirst, 0));
    EXPECT_EQ(korvath::WarTeamLineText(), QStringLiteral("您还没有加入战队!"));
    EXPECT_EQ(warList_.ListCount(), 0);
    EXPECT_TRUE(SentOf(116).isEmpty());

    // A "no team" result while a series is open leaves it open.
    ResetTeam();
    RecMsg_111(Packet(2, 1, kFirst));
    RecMsg_111({QStringLiteral("0")});
    EXPECT_TRUE(korvath::WarTeamInfoAssembling());
    EXPECT_EQ(korvath::WarTeamLineText(), QStringLiteral("您还没有加入战队!"));
    EXPECT_EQ(MyWarTeam().TeamId, kTeamId);
    // An index above the count is dropped; the series still waits for 2.
    RecMsg_111(Packet(2, 5, kThird));
    EXPECT_EQ(MyWarTeam().MemberCount, 2);
    EXPECT_TRUE(korvath::WarTeamInfoAssembling());
    RecMsg_111(Packet(2, 2, kSecond));
    EXPECT_FALSE(korvath::WarTeamInfoAssembling());
    EXPECT_EQ(MemberNames(), QStringList({"captain1", "甲", "乙", "丙"}));
    EXPECT_EQ(SentOf(116).size(), 1);

    // A packet count of 0 completes with its first packet.
    ResetTeam();
    RecMsg_111(Packet(0, 1, kSecond));
    EXPECT_FALSE(korvath::WarTeamInfoAssembling());
    EXPECT_EQ(korvath::WarTeamLineText(), QStringLiteral("战队名：龙之队"));
}

// The packets come over UDP. A series still open 30 s after its last packet
// (program clock, here across the 32-bit wrap) asks again with 111, three
// times at most; each packet, and each ask, starts the 30 s afresh. A
// complete series gives the next one its three asks again.
TEST_F(WarTeamTest, AnOpenSeriesAsksAgainAfterThirtyQuietSeconds) {
    const uint32_t t0 = 0xFFFFC000u;
    platform::FakeClock clock(t0);
    const QList<QByteArray> ask{QByteArray::fromHex("89130000")};  // my chat id 5001
    const auto asksAt = [&](uint32_t offset) {
        clock.SetTick(t0 + offset);
        korvath::WarTeamWatch().Tick(t0 + offset);
        return SentOf(111);
    };
    RecMsg_111(Packet(3, 1, kFirst));
    EXPECT_TRUE(asksAt(29999).isEmpty());
    clock.SetTick(t0 + 20000);
    RecMsg_111(Packet(3, 3, kThird));
    EXPECT_TRUE(asksAt(30000).isEmpty()) << "packet 3 started the wait again";
    EXPECT_TRUE(asksAt(49999).isEmpty());
    EXPECT_EQ(asksAt(50000), ask);
    EXPECT_TRUE(asksAt(79999).isEmpty());
    EXPECT_EQ(asksAt(80000), ask);
    EXPECT_EQ(asksAt(110000), ask);
    EXPECT_TRUE(asksAt(140000).isEmpty()) << "three asks, no more";
    EXPECT_TRUE(asksAt(900000).isEmpty());

    clock.SetTick(t0 + 900000);
    RecMsg_111(Packet(3, 2, kSecond));
    EXPECT_FALSE(korvath::WarTeamInfoAssembling());
    SentOf(116);
    EXPECT_TRUE(asksAt(990000).isEmpty()) << "a complete series asks nothing";
    RecMsg_111(Packet(2, 1, kFirst));
    EXPECT_EQ(asksAt(990000 + 30000), ask);
}

TEST_F(WarTeamTest, ANoTeamResultWithoutASeriesForgetsTheOldTeam) {
    HaveTeam(kFirst);
    RecMsg_111({QStringLiteral("0")});
    EXPECT_EQ(MyWarTeam().TeamId, 0);
    EXPECT_EQ(MyWarTeam().ServerTeamId, 0);
    EXPECT_EQ(MyWarTeam().TeamName, QString());
    EXPECT_EQ(MyWarTeam().MemberCount, 0);
    EXPECT_EQ(warList_.ListCount(), 0);
    EXPECT_EQ(korvath::WarTeamLineText(), QStringLiteral("您还没有加入战队!"));
}

TEST_F(WarTeamTest, TheMemberCountNeverPasses32767) {
    QList<PacketMember> many(korvath::WarTeamInfo::kMostMembers - 1);
    for (int i = 0; i < many.size(); ++i) many[i].name = QStringLiteral("m%1").arg(i);
    RecMsg_111(Packet(3, 1, many));
    RecMsg_111(Packet(3, 2, kSecond));  // would make 32768
    RecMsg_111(Packet(3, 3, kThird));
    EXPECT_EQ(MyWarTeam().MemberCount, 32767);
    EXPECT_TRUE(korvath::WarTeamInfoAssembling()) << "packet 2 never counted";
    EXPECT_TRUE(logLines_.join('\n').contains(QStringLiteral("packet 2"))) << logLines_.join('\n').toStdString();

    korvath::RecMsg_117({"1", "0", "1", "0", QStringLiteral("新人"), "0", "1", "1"});
    EXPECT_EQ(MyWarTeam().MemberCount, 32767);
    EXPECT_EQ(korvath::ReturnIndexInWarTeamByName(QStringLiteral("新人")), 0);
}

TEST_F(WarTeamTest, CreationApplicationAndAnswerBoxes) {
    RecordingWarForm create("frmcreatewarteam"), chat("frmwarchat");
    korvath::RecMsg_112({"1"});
    EXPECT_EQ(create.calls, QStringList({"ShutDown"}));
    EXPECT_EQ(chat.calls, QStringList({"Display"}));
    EXPECT_EQ(MyWarTeam().LeaderName, QStringLiteral("测试玩家一"));
    korvath::RecMsg_112({"2", QStringLiteral("战队名已存在")});
    korvath::RecMsg_114({"1", "123456", QStringLiteral("申请人"), QStringLiteral("  我很强  ")});
    korvath::RecMsg_114({"1", "123457", QStringLiteral("乙"), QStringLiteral("   ")});
    korvath::RecMsg_114({"2", "0", QStringLiteral("申请已发送")});
    korvath::RecMsg_114({"3", "0", QStringLiteral("不显示")});
    korvath::RecMsg_115({"1", QStringLiteral("x"), QStringLiteral("龙之队")});
    korvath::RecMsg_115({"0", QStringLiteral("x"), QStringLiteral("龙之队")});
    EXPECT_EQ(BoxTexts(), QStringList({QStringLiteral("创建战队成功!"), QStringLiteral("战队名已存在"),
                                       QStringLiteral("【申请人】申请加入你的战队！\r验证信息：  我很强  "),
                                       QStringLiteral("【乙】申请加入你的战队！"), QStringLiteral("申请已发送"),
                                       QStringLiteral("加入战队龙之队成功！"), QStringLiteral("战队龙之队拒绝了您的请求！")}));
    for (const korvath::MsgBoxRequest& box : boxes_) {
        EXPECT_EQ(box.mmType, 101);
        EXPECT_EQ(box.sType, 2);
    }
    EXPECT_EQ(boxes_[2].Tag, QStringLiteral("AllowInTeam"));
    EXPECT_EQ(boxes_[2].Msg, QStringList({"123456", QStringLiteral("申请人")}));
    EXPECT_TRUE(boxes_[0].Tag.isEmpty());
}

}  // namespace
}  // namespace socialtest

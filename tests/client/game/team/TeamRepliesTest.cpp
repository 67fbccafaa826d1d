#include "TeamTrafficFixture.h"

namespace teamtest {
namespace {

using korvath::GameStart;
using korvath::Hosts;
using korvath::RecMsg_40;
using korvath::RecMsg_41;
using korvath::RecMsg_44;
using korvath::Team;

// A few fields of the whole record, enough to see any change.
QString TeamPicture() {
    const korvath::TeamRecord& team = Team();
    QStringList parts{QString::number(team.TeamKind), QString::number(team.TeamSize), QString::number(team.TeamCount),
                      QString::number(team.MySlot)};
    for (const korvath::TeamSlot& slot : team.TeamSlots)
        parts << QStringLiteral("%1/%2/%3/%4").arg(slot.inUse).arg(slot.seat).arg(slot.state).arg(slot.nickName);
    return parts.join(QLatin1Char(' '));
}

TEST_F(TeamTrafficTest, AWholeTeamFillsItsSlotsAndCountsMatchMembersAsReady) {
    struct Case {
        int kind;
        uint8_t slot0State;
        uint8_t queueState;
    } const cases[] = {{2, 3, 2}, {4, 0, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Team() = {};
        GameStart().MatchQueueState = 0;
        log_.clear();
        RecMsg_40(Team40(c.kind, 10,
                         {Member(0, 0, 7, 1001, QStringLiteral("tester_1")), Member(5, 2, 30, 3003, QStringLiteral("对手一号")),
                          Member(11, 0, 31, 3004, QStringLiteral("第十二人"))}));
        EXPECT_EQ(Team().TeamKind, c.kind);
        EXPECT_EQ(Team().TeamSize, 10);
        EXPECT_EQ(Team().TeamCount, 3);
        EXPECT_EQ(Team().MySlot, 0);
        EXPECT_EQ(Team().TeamSlots[0].state, c.slot0State);
        EXPECT_EQ(Team().TeamSlots[5].state, 2);
        EXPECT_EQ(Team().TeamSlots[5].nickName, QStringLiteral("对手一号"));
        EXPECT_TRUE(Team().TeamSlots[5].inUse);
        EXPECT_EQ(GameStart().MatchQueueState, c.queueState);
        EXPECT_EQ(log_.filter(QStringLiteral("slot 11")).size(), 1) << log_.join('\n').toStdString();
    }
}

TEST_F(TeamTrafficTest, TheUsersSlotIsFoundByTheExactNickname) {
    const std::pair<QString, int16_t> cases[] = {{QStringLiteral("tester_1"), 4},
                                                 {QStringLiteral("Tester_1"), korvath::kNoSlot}};
    for (const auto& [nick, mySlot] : cases) {
        Team().MySlot = 9;
        RecMsg_40(Team40(4, 10, {Member(4, 0, 7, 1001, nick)}));
        EXPECT_EQ(Team().MySlot, mySlot) << nick.toStdString();
    }
}

TEST_F(TeamTrafficTest, ATeamLeaderEntryOfTheUserSetsTheHostRoleOnlyInAHost) {
    struct Case {
        int slot;
        int role;
        uint16_t hostId;
        uint8_t hostRole;
    } const cases[] = {{3, 2, 5, 2}, {7, 2, 5, 3}, {3, 2, 0, 9}, {3, 1, 5, 9}};
    for (const Case& c : cases) {
        Hosts().MyHostId = c.hostId;
        Hosts().MyHostRole = 9;
        RecMsg_40(Team40(4, 10, {Member(c.slot, 0, 7, 1001, QStringLiteral("tester_1"), c.role)}));
        EXPECT_EQ(Hosts().MyHostRole, c.hostRole) << c.slot << " " << c.role << " " << c.hostId;
    }
    // Another member's leader entry is not the user's.
    Hosts().MyHostId = 5;
    Hosts().MyHostRole = 0;
    RecMsg_40(Team40(4, 10, {Member(3, 0, 8, 1002, QStringLiteral("别人"), 2)}));
    EXPECT_EQ(Hosts().MyHostRole, 0);
}

TEST_F(TeamTrafficTest, ATeamArrivingShutsTheMatchingBoxThenTheEnteringBox) {
    Team().TeamSlots[3].inUse = true;
    Team().TeamSlots[3].nickName = QStringLiteral("旧队员");
    GameStart().MatchQueueState = 1;
    teamBoxShown_ = enteringBoxShown_ = true;

    RecMsg_40(Team40(2, 5, {}));
    EXPECT_EQ(calls_, (QStringList{"shut box 2", "shut box 1"})) << "an empty team repaints nothing";
    EXPECT_EQ(Team().TeamKind, 2);
    EXPECT_EQ(Team().TeamSize, 5);
    EXPECT_EQ(Team().TeamCount, 0);
    EXPECT_FALSE(Team().TeamSlots[3].inUse);
    EXPECT_TRUE(Team().TeamSlots[3].nickName.isEmpty());
    EXPECT_EQ(GameStart().MatchQueueState, 1);

    calls_.clear();
    RecMsg_40(Team40(2, 5, {Member(0, 0, 7, 1001, QStringLiteral("tester_1"))}));
    EXPECT_FALSE(calls_.contains("shut box 2")) << "boxes already shut stay as they are";
    EXPECT_TRUE(calls_.contains("paint 10"));
}

TEST_F(TeamTrafficTest, ATeamThatDoesNotFitChangesNothing) {
    const QStringList member = Member(3, 0, 20, 2002, QStringLiteral("队员甲"));
    QStringList shortTeam = Team40(4, 10, {member, member});
    shortTeam.removeLast();
    QStringList badNumber = Team40(4, 10, {member});
    badNumber[5] = QStringLiteral("70000");  // a seat past 16 bits
    const QStringList cases[] = {
        Team40(4, 10, {member, Member(3, 0, 21, 2003, QStringLiteral("队员乙"))}),  // two members for slot 3
        shortTeam,
        badNumber,
        {QStringLiteral("4"), QStringLiteral("10")},
    };
    RecMsg_40(Team40(2, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1"))}));
    const QString before = TeamPicture();
    teamBoxShown_ = true;
    for (const QStringList& fields : cases) {
        calls_.clear();
        log_.clear();
        RecMsg_40(fields);
        EXPECT_EQ(TeamPicture(), before) << fields.join('|').toStdString();
        EXPECT_TRUE(calls_.isEmpty()) << calls_.join(',').toStdString();
        EXPECT_FALSE(log_.isEmpty());
    }
}

TEST_F(TeamTrafficTest, MemberEventsPostTheirLinesByTeamKind) {
    struct Case {
        int kind;
        const char* lineKind;
        const char* joined;
        const char* left;
        bool repaints;
        uint8_t joinedState;
    } const cases[] = {
        {1, "7", " 加入了队伍！", " 离开了队伍！", false, 0},
        {2, "5", " 加入了游戏！", " 离开了游戏！", true, 3},
        {3, "7", " 加入了队伍！", " 离开了队伍！", false, 0},
        {4, "7", " 加入了主机！", " 离开了主机！", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RecMsg_40(Team40(c.kind, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1"))}));
        ChatLines();
        calls_.clear();

        RecMsg_41(Join41(c.kind, 2, 20, QStringLiteral("队员甲")));
        EXPECT_EQ(Team().TeamCount, 2);
        EXPECT_EQ(Team().TeamSlots[2].state, c.joinedState);
        EXPECT_EQ(Team().TeamSlots[2].teamId, 77);
        EXPECT_EQ(ChatLines(), QStringList{QStringLiteral("%1||队员甲%2").arg(c.lineKind, QString::fromUtf8(c.joined))});
        EXPECT_EQ(calls_.contains("paint 2"), c.repaints);
        EXPECT_EQ(calls_.contains("party add 2"), c.kind == 3);
        EXPECT_FALSE(calls_.contains("action bar")) << "a join leaves the action bar";

        calls_.clear();
        RecMsg_41(Leave41(c.kind, 20));
        EXPECT_EQ(Team().TeamCount, 1);
        EXPECT_FALSE(Team().TeamSlots[2].inUse);
        EXPECT_EQ(ChatLines(), QStringList{QStringLiteral("%1||队员甲%2").arg(c.lineKind, QString::fromUtf8(c.left))});
        EXPECT_EQ(calls_.contains("paint 2"), c.repaints);
        EXPECT_EQ(calls_.contains("party drop 2"), c.kind == 3);
        EXPECT_EQ(calls_.last(), "action bar");
    }
}

TEST_F(TeamTrafficTest, AnotherMembersLeaveFromTheHostGoesIntoTheGame) {
    Hosts().MyHostId = 5;
    RecMsg_40(Team40(4, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1")), Member(2, 0, 20, 2002, QStringLiteral("队员甲"))}));
    calls_.clear();
    RecMsg_41(Leave41(4, 20));
    EXPECT_EQ(calls_, (QStringList{"paint 2", "action bar"}));
    ASSERT_EQ(link_.written.size(), 1u);
    EXPECT_EQ(link_.written[0].type, 2);
    EXPECT_EQ(link_.written[0].a, 0);
    EXPECT_EQ(link_.written[0].b, 0);
    EXPECT_EQ(link_.written[0].text, QByteArray::fromHex("b6d3d4b1bcd720c0ebbfaac1cbd6f7bbfaa3a1"));  // "队员甲 离开了主机！"
    EXPECT_EQ(Hosts().MyHostId, 5);
}

TEST_F(TeamTrafficTest, TheUsersOwnLeaveReturnsToTheHostListOrClosesTheParty) {
    struct Case {
        int kind;
        QStringList calls;
        uint16_t hostIdAfter;
    } const cases[] = {
        {4, {"host list slot", "slot menu hidden", "flgFrm 0", "action bar"}, 0},
        {2, {"host list slot", "slot menu hidden", "action bar"}, 0},
        {3, {"party drop 0", "party view 0", "room info 1", "action bar"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Hosts().MyHostId = 5;
        Hosts().MyHostRole = 1;
        GameStart().flgBeginGame = true;
        RecMsg_40(Team40(c.kind, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1"))}));
        calls_.clear();
        RecMsg_41(Leave41(c.kind, 7));
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(Hosts().MyHostId, c.hostIdAfter);
        EXPECT_TRUE(link_.written.empty()) << "the user's own leave is not sent into the game";
        if (c.kind == 4) {
            EXPECT_EQ(Hosts().MyHostRole, 0);
            EXPECT_FALSE(GameStart().flgBeginGame);
        }
    }
}

TEST_F(TeamTrafficTest, ASecondJoinOnAnOccupiedSlotReplacesTheMemberAndKeepsTheCount) {
    RecMsg_40(Team40(4, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1")), Member(2, 0, 20, 2002, QStringLiteral("队员甲"))}));
    RecMsg_41(Join41(4, 2, 21, QStringLiteral("队员乙")));
    EXPECT_EQ(Team().TeamCount, 2);
    EXPECT_EQ(Team().TeamSlots[2].nickName, QStringLiteral("队员乙"));
    RecMsg_41(Join41(4, 6, 7, QStringLiteral("tester_1"), 1001));
    EXPECT_EQ(Team().MySlot, 6) << "the user's own join names the user's slot";
}

TEST_F(TeamTrafficTest, MemberEventsThatDoNotFitChangeNothing) {
    QStringList shortJoin = Join41(4, 2, 20, QStringLiteral("队员甲"));
    shortJoin.removeLast();
    const std::pair<const char*, QStringList> cases[] = {
        {"join above slot 10", Join41(4, 11, 20, QStringLiteral("队员甲"))},
        {"join on slot 255", Join41(4, 255, 20, QStringLiteral("队员甲"))},
        {"join with seat 0", Join41(4, 2, 0, QStringLiteral("队员甲"))},
        {"join too short", shortJoin},
        {"leave of an unseen seat", Leave41(4, 99)},
        {"leave of seat 0", Leave41(4, 0)},
        {"other kind", Join41(2, 2, 20, QStringLiteral("队员甲"))},
        {"event 2", {"4", "2", "2", "20"}},
    };
    RecMsg_40(Team40(4, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1"))}));
    const QString before = TeamPicture();
    ChatLines();
    for (const auto& [what, fields] : cases) {
        calls_.clear();
        log_.clear();
        RecMsg_41(fields);
        EXPECT_EQ(TeamPicture(), before) << what;
        EXPECT_TRUE(calls_.isEmpty()) << what << ": " << calls_.join(',').toStdString();
        EXPECT_TRUE(ChatLines().isEmpty()) << what;
        EXPECT_EQ(log_.size(), 1) << what << ": " << log_.join('\n').toStdString();
    }
}

TEST_F(TeamTrafficTest, MemberEventsAndStatesBeforeAnyTeamAreDropped) {
    const QString before = TeamPicture();
    for (const QStringList& fields : {Join41(0, 2, 20, QStringLiteral("队员甲")), Leave41(0, 20)}) {
        RecMsg_41(fields);
        EXPECT_EQ(TeamPicture(), before);
    }
    RecMsg_44({"3", "3"});
    EXPECT_EQ(TeamPicture(), before);
    EXPECT_TRUE(ChatLines().isEmpty());
    EXPECT_EQ(log_.size(), 3) << log_.join('\n').toStdString();
}

TEST_F(TeamTrafficTest, SlotStatesFollowTheirCodes) {
    RecMsg_40(Team40(2, 10, {Member(0, 0, 7, 1001, QStringLiteral("tester_1")), Member(3, 0, 20, 2002, QStringLiteral("队员甲"))}));
    const std::pair<int, uint8_t> codes[] = {{1, 1}, {2, 0}, {3, 3}, {4, 0}};
    for (const auto& [code, state] : codes) {
        calls_.clear();
        RecMsg_44({"3", QString::number(code)});
        EXPECT_EQ(Team().TeamSlots[3].state, state) << code;
        EXPECT_EQ(calls_, QStringList{"paint 3"}) << code;
    }
    const QString before = TeamPicture();
    const QStringList bad[] = {{"10", "1"}, {"255", "1"}, {"3", "0"}, {"3", "5"}, {"3"}};
    for (const QStringList& fields : bad) {
        calls_.clear();
        RecMsg_44(fields);
        EXPECT_EQ(TeamPicture(), before) << fields.join('|').toStdString();
        EXPECT_TRUE(calls_.isEmpty());
    }
}

TEST_F(TeamTrafficTest, TheUsersSlotDroppingOutOfAMatchReturnsToTheHostList) {
    Hosts().MyHostId = 5;
    RecMsg_40(Team40(2, 10, {Member(4, 0, 7, 1001, QStringLiteral("tester_1"))}));
    calls_.clear();
    RecMsg_44({"4", "1"});
    EXPECT_EQ(calls_, (QStringList{"host list slot", "slot menu hidden", "action bar"}));
    EXPECT_EQ(Hosts().MyHostId, 0);
}

}  // namespace
}  // namespace teamtest

#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

class TeamTest : public ::testing::Test {
protected:
    void SetUp() override { GameStart() = {}; }
};

// The user's slot is unknown until a message names it, and again after a
// reset: slot 0 (the host's) must never stand in for it.
TEST_F(TeamTest, MySlotIsUnknownUntilSetAndAfterReset) {
    EXPECT_EQ(Team().MySlot, kNoSlot);
    EXPECT_EQ(MyTeamSlot(), nullptr);

    Team().MySlot = 0;
    ASSERT_NE(MyTeamSlot(), nullptr);
    EXPECT_EQ(MyTeamSlot(), &Team().TeamSlots[0]);

    Team().TeamSlots[3].nickName = QStringLiteral("玩家一");
    Team() = {};
    EXPECT_EQ(Team().MySlot, kNoSlot);
    EXPECT_EQ(MyTeamSlot(), nullptr);
    EXPECT_TRUE(Team().TeamSlots[3].nickName.isEmpty());
}

TEST_F(TeamTest, SlotIndexOutsideTheElevenReadsNothing) {
    for (int index : {-1, 11, 255, int{kNoSlot}}) EXPECT_EQ(TeamSlotAt(index), nullptr) << index;
    EXPECT_EQ(TeamSlotAt(10), &Team().TeamSlots[10]);
    Team().MySlot = 11;
    EXPECT_EQ(MyTeamSlot(), nullptr);
}

TEST_F(TeamTest, ResettingTheGameStartStateEmptiesTheTeam) {
    Team().TeamKind = 4;
    Team().MyPartyRole = 1;
    GameStart() = {};
    EXPECT_EQ(Team().TeamKind, 0);
    EXPECT_EQ(Team().MyPartyRole, 0);
}

}  // namespace
}  // namespace korvath

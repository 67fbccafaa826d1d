#include "RoomTrafficFixture.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/ServerClock.h"
#include "client/lobby/MatchTeamPanel.h"

namespace {

using korvath::GameStart;
using korvath::Team;

class MatchTeamPanelTest : public lobbytest::RoomTrafficTest {
protected:
    // Slots 0 … 4 in use, taken and ready; 5 … 10 unused.
    static void FiveReady() {
        Team().TeamKind = 2;
        for (uint8_t i = 0; i < 5; ++i) {
            korvath::TeamSlot& slot = Team().TeamSlots[i];
            slot.index = i;
            slot.seat = static_cast<int16_t>(10 + i);
            slot.nickName = QStringLiteral("队员%1").arg(i);
            slot.state = 3;
            slot.inUse = true;
        }
    }
};

TEST_F(MatchTeamPanelTest, AMatchTeamBeginsWhenEverySlotInUseIsTakenAndPresent) {
    FiveReady();
    EXPECT_TRUE(korvath::IsTeamGameBegin());
    const std::function<void()> spoilers[] = {
        [] { Team().TeamSlots[2].state = 1; },
        [] { Team().TeamSlots[2].seat = 0; },
        [] { Team().TeamSlots[2].nickName.clear(); },
        [] { Team().TeamSlots[7].inUse = true; },
        [] { Team().TeamKind = 4; },
    };
    for (const auto& spoil : spoilers) {
        Team() = {};
        FiveReady();
        spoil();
        EXPECT_FALSE(korvath::IsTeamGameBegin()) << &spoil - spoilers;
    }
    Team() = {};
    FiveReady();
    Team().TeamSlots[10].inUse = true;
    EXPECT_TRUE(korvath::IsTeamGameBegin()) << "slot 10 is never looked at";
}

// The room paints the slots; whether the complete team starts is the
// host-team panel's check in each slot's paint, not the room's again.
TEST_F(MatchTeamPanelTest, AFormedMatchTeamShowsItsSlotsAndCountdown) {
    korvath::MyLogin().serverTime = 1'000'000;
    korvath::MyLogin().tickBase = 0;
    room_->autoWinTime = 600;
    room_->btime = static_cast<int32_t>(korvath::ServerNowQuotient() - 650);
    FiveReady();
    korvath::MatchTeamShow();
    QStringList expected{"host team slot"};
    for (int i = 0; i < 11; ++i) expected << QStringLiteral("paint %1").arg(i);
    expected << "countdown 1 -50" << "action bar";
    EXPECT_EQ(calls_, expected);
    EXPECT_EQ(GameStart().MatchQueueState, 2);

    calls_.clear();
    room_->autoWinTime = 0;
    korvath::MatchTeamShow();
    EXPECT_TRUE(calls_.contains("countdown 0 0"));
}

TEST_F(MatchTeamPanelTest, KindsDecideWhatShows) {
    korvath::ShellMain().MyInfo.playerinfo.number = 55;
    Team().TeamKind = 3;
    Team().TeamSlots[0].inUse = true;
    Team().TeamSlots[0].number = 56;
    korvath::MatchTeamShow();
    EXPECT_EQ(Team().MyPartyRole, 2);
    Team().TeamSlots[0].number = 55;
    korvath::MatchTeamShow();
    EXPECT_EQ(Team().MyPartyRole, 1);
    EXPECT_EQ(calls_.mid(0, 3), (QStringList{"room info 0", "party view 1", "action bar"}));

    calls_.clear();
    Team().TeamKind = 4;
    korvath::MatchTeamShow();
    EXPECT_EQ(calls_.first(), "host team slot");
    EXPECT_EQ(calls_.mid(12), (QStringList{"countdown 0 0", "host team form", "action bar"}));

    for (int32_t kind : {1, 0, 5}) {
        calls_.clear();
        GameStart().MatchQueueState = 1;
        Team().TeamKind = kind;
        korvath::MatchTeamShow();
        EXPECT_TRUE(calls_.isEmpty()) << kind;
        EXPECT_EQ(GameStart().MatchQueueState, 1);
    }
}

TEST_F(MatchTeamPanelTest, DroppingOutOfAMatchTeamBringsTheHostListBack) {
    Team().MySlot = 3;
    korvath::Hosts().MyHostId = 8;
    korvath::Hosts().MyHostRole = 2;
    korvath::TeamSlot other;
    other.index = 4;
    other.state = 1;
    korvath::SetTeamerState(other, 2);
    EXPECT_EQ(calls_, QStringList{"paint 4"});

    calls_.clear();
    korvath::TeamSlot mine;
    mine.index = 3;
    mine.state = 1;
    korvath::SetTeamerState(mine, 3);
    EXPECT_TRUE(calls_.isEmpty()) << "only a match host team";
    korvath::SetTeamerState(mine, 2);
    EXPECT_EQ(calls_, (QStringList{"host list slot", "slot menu hidden", "action bar"}));
    EXPECT_EQ(korvath::Hosts().MyHostId, 0);
    EXPECT_EQ(korvath::Hosts().MyHostRole, 0);
    EXPECT_FALSE(hostPanel_.tabEnabled[0]);

    calls_.clear();
    korvath::AddMember2MatchTeam(other, 3);
    korvath::DeleteMemberFromMatchTeam(other, 3);
    korvath::AddMember2MatchTeam(other, 2);
    korvath::DeleteMemberFromMatchTeam(other, 4);
    EXPECT_EQ(calls_, (QStringList{"party add 4", "party drop 4"}));
}

}  // namespace

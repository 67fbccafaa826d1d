/*
 * Checks how a team slot becomes a row of text, colours and a ready picture, and what follows from
 * painting it. PaintSlotRow is tested alone first: it fills a SlotRowView and returns whether the
 * bar has to be refreshed. ShowPlayer is then tested through the shared panel, where painting a
 * slot can also refresh the bar or start a match team's game. Rows are often prefilled with a
 * marker text, so that a field left alone can be told from one that was cleared.
 */
#include "client/game/hostteam/SlotRow.h"

#include "HostTeamFixture.h"
#include "client/game/hostteam/HostTeamGeometry.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using namespace hostteam;

struct PaintCase {
    const char* what;
    TeamSlot slot;
    int32_t kind;
    QString name;
    uint32_t colour;
    QString level;
    bool picture;
    QString pictureName;
};

// Seat 0 means nobody sits there, yet the name and level are filled in even then. An empty or
// closed row must therefore not show them.
TeamSlot Slot(uint8_t state, int16_t seat, uint8_t role = 0, uint8_t flag = 0) {
    TeamSlot slot;
    slot.state = state;
    slot.seat = seat;
    slot.role = role;
    slot.flag = flag;
    slot.nickName = QStringLiteral("玩家一");
    slot.level = 7;
    return slot;
}

TEST(SlotRowTest, EachSlotPaintsItsRow) {
    const QString noready = QStringLiteral("hostlist\\noready.gif");
    // State 1 depends on the team kind: closed in 4, the name with a waiting mark in 2. Where the
    // ready picture is hidden, its name is still set to noready. A highlight turns the host and
    // plain members purple but leaders light yellow, and a leader's name gets its suffix.
    const PaintCase cases[] = {
        {"closed in a host team", Slot(1, 0), 4, QStringLiteral("关闭着的。"), kGrey, "", false, noready},
        {"waiting in a match team", Slot(1, 9), 2, QStringLiteral("玩家一(等待)"), kGrey, "", false, noready},
        {"open and empty", Slot(0, 0), 4, QStringLiteral("打开"), kWhite, "", false, noready},
        {"present, state 0", Slot(0, 9), 4, QStringLiteral("玩家一"), kCyan, "7", true, noready},
        {"not ready", Slot(2, 9), 4, QStringLiteral("玩家一"), kCyan, "7", true, noready},
        {"ready", Slot(3, 9), 4, QStringLiteral("玩家一"), kCyan, "7", true, QStringLiteral("hostlist\\ready.gif")},
        {"host, highlighted", Slot(3, 9, 1, 1), 4, QStringLiteral("玩家一"), kPurple, "7", true,
         QStringLiteral("hostlist\\zhuji.gif")},
        {"leader, highlighted", Slot(2, 9, 2, 1), 4, QStringLiteral("玩家一(队长)"), kLightYellow, "7", true, noready},
        {"member, highlighted", Slot(2, 9, 0, 1), 4, QStringLiteral("玩家一"), kPurple, "7", true, noready},
    };
    for (const PaintCase& c : cases) {
        SlotRowView row;
        row.level = QStringLiteral("old");
        PaintSlotRow(row, c.slot, 3, c.kind, kNoSlot, 0, nullptr);
        EXPECT_EQ(row.name, c.name) << c.what;
        EXPECT_EQ(row.nameColour, c.colour) << c.what;
        EXPECT_EQ(row.level, c.level) << c.what;
        EXPECT_EQ(row.readyVisible, c.picture) << c.what;
        EXPECT_EQ(row.readyPicture, c.pictureName) << c.what;
    }
}

TEST(SlotRowTest, AnOddStateKeepsThePictureItHad) {
    SlotRowView row;
    row.readyPicture = QStringLiteral("hostlist\\ready.gif");
    // State 5 matches none of the known states, so the row still counts as occupied and shows the
    // picture, but nothing picks a new one.
    PaintSlotRow(row, Slot(5, 9), 3, 4, kNoSlot, 0, nullptr);
    EXPECT_TRUE(row.readyVisible);
    EXPECT_EQ(row.readyPicture, QStringLiteral("hostlist\\ready.gif"));
}

TEST(SlotRowTest, WarTeamColumnShowsTheSideOfTheRow) {
    HostRecord host;
    host.teamName1 = QStringLiteral("龙队");
    host.teamName2 = QStringLiteral("虎队");
    for (int idx = 0; idx <= 10; ++idx) {
        SlotRowView row;
        row.warTeam = QStringLiteral("old");
        PaintSlotRow(row, Slot(0, 0), idx, 4, kNoSlot, 0, &host);
        // Rows 0 to 4 show the first team's name and 5 to 9 the second's. Row 10 belongs to
        // neither and has its old text cleared.
        const QString side = idx <= 4 ? host.teamName1 : (idx <= 9 ? host.teamName2 : QString());
        EXPECT_EQ(row.warTeam, side) << idx;
    }
    SlotRowView row;
    row.warTeam = QStringLiteral("old");
    PaintSlotRow(row, Slot(0, 0), 2, 4, kNoSlot, 0, nullptr);
    EXPECT_EQ(row.warTeam, QStringLiteral("old")) << "without the host's record the column keeps its text";
}

TEST(SlotRowTest, OnlyAMembersOwnReadyRowCallsTheBar) {
    SlotRowView row;
    // The last numbers are the row, the team kind, the user's slot and the user's role. The result
    // is true here because row and slot are both 3, the state is ready and the role is 0.
    EXPECT_TRUE(PaintSlotRow(row, Slot(3, 9), 3, 4, 3, 0, nullptr));
    EXPECT_FALSE(PaintSlotRow(row, Slot(3, 9), 3, 4, 3, 1, nullptr)) << "the owner";
    EXPECT_FALSE(PaintSlotRow(row, Slot(3, 9), 3, 4, 4, 0, nullptr)) << "another row";
    // Row 0 is used on purpose: the value for an unknown slot must not be mistaken for the first
    // row.
    EXPECT_FALSE(PaintSlotRow(row, Slot(3, 9), 0, 4, kNoSlot, 0, nullptr)) << "no row is the user's while unknown";
}

class ShowPlayerTest : public hostteamtest::HostTeamTest {};

TEST_F(ShowPlayerTest, SlotElevenChangesNothing) {
    int repaints = 0;
    HostTeam().changed = [&repaints] { ++repaints; };
    const auto before = HostTeam().rows;
    HostTeam().ShowPlayer(11);
    HostTeam().ShowPlayer(-1);
    // The callback refers to a local counter and the panel outlives the test, so it has to be
    // removed before the counter is gone.
    HostTeam().changed = nullptr;
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(HostTeam().rows[10].name, before[10].name);
}

TEST_F(ShowPlayerTest, ACompleteMatchTeamStartsOnceBothChecksPass) {
    Team().TeamKind = 2;
    HostTeam().isTeamGameBegin = [] { return true; };
    int pathChecks = 0;
    bool pathOk = false;
    int mapChecks = 0;
    // The comma counts the call and then returns pathOk as it is at that moment, so the test can
    // let the check pass later without replacing the callback.
    GameFileChecks().checkGamePath = [&](int32_t) { return ++pathChecks, pathOk; };
    GameFileChecks().checkGameMap = [&](int32_t, int16_t) { return ++mapChecks, true; };
    HostTeam().ShowPlayer(3);
    EXPECT_EQ(pathChecks, 1);
    EXPECT_EQ(mapChecks, 0) << "a failing path check skips the map check";
    EXPECT_TRUE(starts_.isEmpty());
    pathOk = true;
    HostTeam().ShowPlayer(3);
    EXPECT_EQ(mapChecks, 1);
    // The fixture's startGame callback collects the game ids, so a single entry also shows that
    // the failed first attempt started nothing.
    EXPECT_EQ(starts_, QList<int32_t>{1});

    Team().TeamKind = 4;
    // The callbacks from above would still pass, so the team kind alone holds the start back.
    HostTeam().ShowPlayer(3);
    EXPECT_EQ(starts_.size(), 1) << "a host team never starts from the slots";
}

TEST_F(ShowPlayerTest, TheMembersOwnReadyRowRefreshesTheBar) {
    room_->bAutoHost = 1;
    Team().MySlot = 3;
    // Own slot, state 3 and no owner role together are the one case above in which PaintSlotRow
    // asks for the bar, which then has to show its second ready button.
    Team().TeamSlots[3] = Member(QStringLiteral("我自己"), 3);
    HostTeam().ShowPlayer(3);
    EXPECT_TRUE(EnterWar().view.Visible(BarButton::Ready2));
}

}  // namespace
}  // namespace korvath

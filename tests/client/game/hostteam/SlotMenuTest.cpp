/*
 * Covers who may open a slot's menu, what its two entries send, and how a click on a team spot
 * finds a new seat. The first two tests call the pure rules MayOpenSlotMenu and GroupSpotTarget
 * with plain values. The fixture tests then go through the shared panel and compare its menu state
 * and the requests recorded by Sent(). There the user owns the host and sits in slot 7, unless a
 * test moves them.
 */
#include "client/game/hostteam/SlotRules.h"

#include "HostTeamFixture.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using nettest::Hex;

TEST(SlotRulesTest, WhoMayOpenTheSlotMenu) {
    struct Case {
        uint8_t role;
        int from, to;  // slots the role may open, the user sitting in 7
    };
    // Role 0 gets the range 0 to -1, which no index meets. For roles 1 and 3 the user's slot 7
    // lies inside the range and is taken out by the last condition.
    for (const Case& c : {Case{1, 0, 10}, Case{2, 0, 4}, Case{3, 0, 9}, Case{0, 0, -1}}) {
        for (int index = 0; index <= 10; ++index) {
            const bool may = index >= c.from && index <= c.to && index != 7;
            EXPECT_EQ(MayOpenSlotMenu(index, 7, c.role, false), may) << int(c.role) << " at " << index;
        }
    }
    EXPECT_FALSE(MayOpenSlotMenu(3, 7, 1, true)) << "a begun game locks the menu";
    // One past the last slot is refused even for role 1, which may open the others.
    EXPECT_FALSE(MayOpenSlotMenu(11, 7, 1, false));
}

TEST(SlotRulesTest, GroupSpotFindsTheNextFreeSlotAfterTheUsers) {
    // A seat other than 0 makes a slot taken; the rest keep their defaults and count as free.
    auto taken = [](std::initializer_list<int> seats) {
        std::array<TeamSlot, kTeamSlotCount> s{};
        for (int t : seats) s[static_cast<size_t>(t)].seat = 9;
        return s;
    };
    struct Case {
        const char* what;
        int group;
        int16_t mySlot;
        std::array<TeamSlot, kTeamSlotCount> team;
        std::optional<int> target;
    };
    std::array<TeamSlot, kTeamSlotCount> closed10{};
    closed10[10].state = 1;
    // Group 0 is slots 0 to 4, group 1 is 5 to 9, and group 2 is slot 10 alone. Within the user's
    // own group the search starts after their slot and wraps: from 7 with 8 and 9 taken it goes on
    // to 5. Coming from another group it starts at the first slot, so with 0 taken it gives 1. No
    // free slot, or an unknown own slot, gives no target.
    const Case cases[] = {
        {"me in 2, 3 and 4 taken", 0, 2, taken({2, 3, 4}), 0},
        {"me in 7, 8 and 9 taken", 1, 7, taken({7, 8, 9}), 5},
        {"me in 9 starts at 5", 1, 9, taken({9}), 5},
        {"from team 2 into team 1", 0, 6, taken({6, 0}), 1},
        {"team 1 full", 0, 7, taken({0, 1, 2, 3, 4, 7}), std::nullopt},
        {"extra slot free", 2, 3, taken({3}), 10},
        {"extra slot mine", 2, 10, taken({10}), std::nullopt},
        {"extra slot closed", 2, 3, closed10, std::nullopt},
        {"my slot unknown", 0, kNoSlot, taken({}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GroupSpotTarget(c.group, c.mySlot, c.team), c.target) << c.what;
}

class SlotMenuTest : public hostteamtest::HostTeamTest {
protected:
    void SetUp() override {
        HostTeamTest::SetUp();
        Team().MySlot = 7;
        Hosts().MyHostRole = 1;
    }
};

TEST_F(SlotMenuTest, MenuOpensBelowTheButtonAboveForTheLastRowAndCloses) {
    HostTeamPanel& panel = HostTeam();
    panel.btnChose_Click(3);
    EXPECT_TRUE(panel.menuVisible);
    EXPECT_EQ(panel.menuTop, 114 + 20);
    EXPECT_EQ(panel.menuTag, QStringLiteral("3"));
    // A click on another slot moves the open menu there. Closing takes a second click on the slot
    // it was opened for.
    panel.btnChose_Click(10);
    EXPECT_EQ(panel.menuTop, 296 - 40);
    EXPECT_EQ(panel.menuTag, QStringLiteral("10"));
    panel.btnChose_Click(10);
    EXPECT_FALSE(panel.menuVisible);
    EXPECT_TRUE(panel.menuTag.isEmpty());
    panel.btnChose_Click(7);
    EXPECT_FALSE(panel.menuVisible) << "never on the user's own slot";
}

TEST_F(SlotMenuTest, AfterATabHidTheMenuTheNextClickOnlyForgetsTheSlot) {
    HostTeamPanel& panel = HostTeam();
    // The fixture leaves this callback null, so the tab click gets one that does nothing.
    panel.showHostList = [](int) {};
    panel.btnChose_Click(3);
    panel.iBtnTab_Click(1);
    EXPECT_FALSE(panel.menuVisible);
    // The tab hid the menu but left menuTag at 3. This click therefore counts as the second one on
    // slot 3 and clears the tag, and the one after it opens the menu.
    panel.btnChose_Click(3);
    EXPECT_FALSE(panel.menuVisible);
    panel.btnChose_Click(3);
    EXPECT_TRUE(panel.menuVisible);
}

TEST_F(SlotMenuTest, EntriesSendOnlyTheRequestsThatApply) {
    HostTeamPanel& panel = HostTeam();
    Team().TeamSlots[3] = Member(QStringLiteral("玩家三"));
    Team().TeamSlots[4].state = 1;
    struct Case {
        int slot, entry;
        QByteArray sent;  // empty: nothing
    };
    // The expected body is seat 7 and host 12, two bytes each, then the slot and the chosen entry:
    // 0 opens, 1 closes.
    const Case cases[] = {
        {2, 0, {}},                          // "打开" on an open empty slot
        {4, 1, {}},                          // "关闭着的。" on a closed slot
        {3, 1, Hex("07 00 0C 00 03 01")},    // occupied: emptied, closed afterwards
        {3, 0, Hex("07 00 0C 00 03 00")},
        {4, 0, Hex("07 00 0C 00 04 00")},
        {2, 1, Hex("07 00 0C 00 02 01")},
    };
    for (const Case& c : cases) {
        // Requests pile up across the cases, so each one is measured against the count before it.
        const auto before = Sent().size();
        panel.btnChose_Click(c.slot);
        panel.lbItems_Click(c.entry);
        EXPECT_FALSE(panel.menuVisible);
        if (c.sent.isEmpty()) {
            EXPECT_EQ(Sent().size(), before) << c.slot << "/" << c.entry;
        } else {
            ASSERT_EQ(Sent().size(), before + 1) << c.slot << "/" << c.entry;
            EXPECT_EQ(Sent().last(), std::make_pair(69, c.sent));
        }
    }
}

TEST_F(SlotMenuTest, OutsideAHostTeamTheMenuStaysAndABegunGameOnlyClosesIt) {
    HostTeamPanel& panel = HostTeam();
    panel.btnChose_Click(3);
    // The menu must survive this first click, because the second half of the test needs it still
    // open to see it close.
    Team().TeamKind = 2;
    panel.lbItems_Click(1);
    EXPECT_TRUE(panel.menuVisible);
    Team().TeamKind = 4;
    GameStart().flgBeginGame = true;
    panel.lbItems_Click(1);
    EXPECT_FALSE(panel.menuVisible);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(SlotMenuTest, GroupSpotsRequestASeatChange) {
    HostTeamPanel& panel = HostTeam();
    Team().MySlot = 2;
    for (int t : {2, 3, 4}) Team().TeamSlots[static_cast<size_t>(t)] = Member(QStringLiteral("占"));
    // From slot 2 the search passes the taken 3 and 4 and wraps to 0, so the request ends with the
    // old slot 2 and the new slot 0.
    panel.lbTeam_Click(0);
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0], std::make_pair(68, Hex("07 00 0C 00 02 00")));

    // Three reasons to refuse follow, and each is undone before the next is set, so that none
    // hides behind another. The count of one request at the end covers them together.
    host_->hostMode = 4;
    panel.lbTeam_Click(0);
    host_->hostMode = 0;
    GameStart().flgBeginGame = true;
    panel.lbTeam_Click(0);
    GameStart().flgBeginGame = false;
    Team().MySlot = kNoSlot;
    panel.lbTeam_Click(0);
    EXPECT_EQ(Sent().size(), 1);
}

TEST_F(SlotMenuTest, MenuEntriesHoverYellow) {
    HostTeamPanel& panel = HostTeam();
    panel.lbItems_MouseMove(1);
    EXPECT_EQ(panel.menuColour, (std::array<uint32_t, 2>{0xFFFFFF, 0xF6F876}));
    // Opening the menu puts both entries back to white, so a highlight from an earlier hover does
    // not linger.
    panel.btnChose_Click(3);
    EXPECT_EQ(panel.menuColour, (std::array<uint32_t, 2>{0xFFFFFF, 0xFFFFFF}));
}

}  // namespace
}  // namespace korvath

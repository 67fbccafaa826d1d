/*
 * Tests the choice of action bar buttons in three stages. ChooseBarLayout turns a plain set of
 * inputs into a layout number, ApplyBarLayout turns that number into visible and enabled buttons,
 * and EnterWarBar::ShowEnterOrStart does both from the shared room, host and team records. The
 * first two are checked with tables of cases, the last through the lobby fixture. A view keeps its
 * enabled flags from one layout to the next, so the order in which layouts are applied matters.
 */
#include "client/game/actionbar/BarLayout.h"
#include "client/game/actionbar/EnterWarBar.h"

#include "../../lobby/LobbyFixture.h"
#include "client/game/gamestateapi/GameStartState.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using B = BarButton;

// Sets just the game, the room and the room's two switches; the other inputs keep their defaults,
// which stand for a user in no host, party or queue.
BarInputs InRoom(uint8_t autoHost, uint8_t autoTeam) {
    BarInputs in;
    in.curGameId = 1;
    in.curRoomId = 11;
    in.bAutoHost = autoHost;
    in.bAutoTeam = autoTeam;
    return in;
}

// One row of the rule table. The text names the rule in a failure message, and its letter groups
// cases that test the same rule.
struct LayoutCase {
    const char* rule;
    BarInputs in;
    int layout;
};

std::vector<LayoutCase> Rules() {
    std::vector<LayoutCase> cases;
    // Each case starts from a fresh InRoom(1, 0) and changes only the fields its rule depends on,
    // so cases cannot affect one another.
    auto add = [&cases](const char* rule, int layout, auto change) {
        BarInputs in = InRoom(1, 0);
        change(in);
        cases.push_back({rule, in, layout});
    };
    add("a not in a host", 1, [](BarInputs&) {});
    add("b owner", 2, [](BarInputs& in) { in.myHostId = 12, in.myHostRole = 1; });
    // Ownership is decided before readiness: with both slots ready a member would get layout 13,
    // but the owner keeps 2.
    add("b owner also when ready", 2, [](BarInputs& in) {
        in.myHostId = 12, in.myHostRole = 1, in.mySlotState = 3, in.hostSlotReady = true;
    });
    add("c member not ready", 3, [](BarInputs& in) { in.myHostId = 12, in.hostSlotReady = true; });
    add("d ready, host ready", 13, [](BarInputs& in) { in.myHostId = 12, in.mySlotState = 3, in.hostSlotReady = true; });
    add("e ready, host not", 12, [](BarInputs& in) { in.myHostId = 12, in.mySlotState = 3; });
    // Returns a change for add to run later, so role and queue are captured by value; references
    // to the parameters would be dangling by then.
    auto party = [](uint8_t role, uint8_t queue) {
        return [role, queue](BarInputs& in) {
            in.bAutoTeam = 1, in.myPartyRole = role, in.teamKind = 3, in.matchQueueState = queue;
        };
    };
    add("f party member", 8, party(2, 0));
    add("g party leader", 9, party(1, 0));
    add("h member queued", 10, party(2, 1));
    add("i leader queued", 11, party(1, 1));
    // A party leader whose match has formed gets layout 5, while the same queue state without a
    // party gives 7 in rule l.
    add("j party, match formed", 5, party(1, 2));
    add("j unknown party role", 5, party(7, 0));
    add("k queued alone", 6, [](BarInputs& in) { in.bAutoTeam = 2, in.matchQueueState = 1; });
    // The party role counts only with teamKind 3. With kind 2 this leader is treated as queued
    // alone and gets 6 instead of 11.
    add("k party role without a party", 6, [](BarInputs& in) {
        in.bAutoTeam = 1, in.myPartyRole = 1, in.teamKind = 2, in.matchQueueState = 1;
    });
    add("l match formed", 7, [](BarInputs& in) { in.bAutoTeam = 1, in.matchQueueState = 2; });
    add("m not queued", 5, [](BarInputs& in) { in.bAutoTeam = 1; });
    add("m other queue state", 5, [](BarInputs& in) { in.bAutoTeam = 1, in.matchQueueState = 9; });
    // Without hosts the room gives layout 4 even though bAutoTeam is 1.
    add("n room without hosts", 4, [](BarInputs& in) { in.bAutoHost = 0, in.bAutoTeam = 1; });
    // A bAutoHost of 2 gives layout 1 even for a user who is in a host, where a value of 1 would
    // have given 3.
    add("o auto host 2", 1, [](BarInputs& in) { in.bAutoHost = 2, in.bAutoTeam = 1, in.myHostId = 12; });
    // Layout 0 means there is no game or no room to choose for; ShowEnterOrStart then leaves the
    // view as it was.
    add("guard game", 0, [](BarInputs& in) { in.curGameId = 0; });
    add("guard room", 0, [](BarInputs& in) { in.curRoomId = 0; });
    return cases;
}

TEST(BarLayoutTest, EachRuleChoosesItsLayout) {
    for (const LayoutCase& c : Rules()) EXPECT_EQ(ChooseBarLayout(c.in), c.layout) << c.rule;
}

TEST(BarLayoutTest, EachLayoutShowsExactlyItsTwoButtons) {
    struct Shown {
        int layout;
        B upper, lower;
    };
    // Some layouts show the same pair, such as 6 and 7, and differ only in which buttons are
    // enabled; the next test covers part of that.
    const Shown table[] = {{1, B::Enter0, B::Enter1},  {2, B::Start0, B::Start1},     {3, B::Ready0, B::Ready1},
                           {4, B::Go, B::Start1},      {5, B::Team2, B::Team0},       {6, B::Team3, B::Team4},
                           {7, B::Team3, B::Team4},    {8, B::Team2, B::Team1},       {9, B::Team2, B::Team1},
                           {10, B::Team3, B::Team1},   {11, B::Team3, B::Team1},      {12, B::Ready2, B::Ready1},
                           {13, B::QuickStart, B::Ready1}};
    for (const Shown& s : table) {
        BarView view;
        // Starting with everything visible proves that a layout hides the other buttons as well as
        // showing its own two.
        view.visible.fill(true);
        ApplyBarLayout(view, s.layout);
        for (int b = 0; b < kBarButtonCount; ++b) {
            const auto button = static_cast<B>(b);
            EXPECT_EQ(view.Visible(button), button == s.upper || button == s.lower) << s.layout << " button " << b;
        }
        EXPECT_EQ(view.startLeaveTag, s.layout == 4 ? QStringLiteral("1") : QString()) << s.layout;
    }
}

TEST(BarLayoutTest, EnabledSurvivesTheHidingStep) {
    BarView view;
    // One view goes through all the steps: 10 disables Team3, and 6 shows that button again
    // without enabling it. A layout must therefore set every enabled flag it relies on.
    ApplyBarLayout(view, 10);
    EXPECT_FALSE(view.Enabled(B::Team3));
    ApplyBarLayout(view, 6);
    EXPECT_FALSE(view.Enabled(B::Team3)) << "layout 6 sets only start";
    EXPECT_FALSE(view.Enabled(B::Team4));
    ApplyBarLayout(view, 8);
    EXPECT_FALSE(view.Enabled(B::Team2));
    ApplyBarLayout(view, 5);
    EXPECT_TRUE(view.Enabled(B::Team2)) << "layout 5 re-enables join";
    EXPECT_TRUE(view.Enabled(B::Team1));
    // Team4 was left disabled by layout 6, so layout 7 has to enable it itself.
    ApplyBarLayout(view, 7);
    EXPECT_TRUE(view.Enabled(B::Team4));
}

// The host's slot, in use and ready.
TeamSlot HostSlot() {
    TeamSlot slot;
    slot.state = 3;
    slot.role = 1;
    slot.inUse = true;
    return slot;
}

class ShowEnterOrStartTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        GameStart() = {};
        EnterWar() = {};
        room_->bAutoHost = 1;
    }
    void TearDown() override {
        EnterWar() = {};
        GameStart() = {};
        LobbyTest::TearDown();
    }
};

TEST_F(ShowEnterOrStartTest, ReadsTheSharedRecords) {
    EnterWarBar& bar = EnterWar();
    Hosts().MyHostId = 12;
    Team().MySlot = 4;
    // State 3 in both the user's slot 4 and the host's slot 0 gives layout 13. Dropping only slot
    // 0 to state 2 below gives layout 12.
    Team().TeamSlots[4].state = 3;
    Team().TeamSlots[0] = HostSlot();
    bar.ShowEnterOrStart();
    EXPECT_TRUE(bar.view.Visible(B::QuickStart));
    EXPECT_TRUE(bar.view.Visible(B::Ready1));

    Team().TeamSlots[0].state = 2;
    bar.ShowEnterOrStart();
    EXPECT_TRUE(bar.view.Visible(B::Ready2)) << "ready, the host's slot not";
}

// While the user's slot is unknown it reads as an empty slot, not as slot 0.
TEST_F(ShowEnterOrStartTest, UnknownSlotIsNotReady) {
    // MySlot keeps its starting value while slot 0 is ready. If the unknown slot were read as slot
    // 0, the user would seem ready and QuickStart would appear instead.
    Hosts().MyHostId = 12;
    Team().TeamSlots[0] = HostSlot();
    EnterWar().ShowEnterOrStart();
    EXPECT_TRUE(EnterWar().view.Visible(B::Ready0));
}

TEST_F(ShowEnterOrStartTest, OutsideARoomNothingChangesNotEvenTheTag) {
    EnterWarBar& bar = EnterWar();
    // First brings the bar to layout 4, which sets the tag to "1" and so gives the later checks
    // something to lose.
    room_->bAutoHost = 0;
    bar.ShowEnterOrStart();
    ASSERT_EQ(bar.view.startLeaveTag, QStringLiteral("1"));
    const BarView before = bar.view;
    Catalog().CurGameId = 0;
    // Inside a room this switch would now give layout 1, which clears the tag. An unchanged view
    // therefore shows that the missing game stopped the update before anything was hidden or
    // reset.
    room_->bAutoHost = 1;
    bar.ShowEnterOrStart();
    EXPECT_EQ(bar.view.visible, before.visible);
    EXPECT_EQ(bar.view.startLeaveTag, QStringLiteral("1"));
}

}  // namespace
}  // namespace korvath

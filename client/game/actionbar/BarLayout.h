#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// The buttons of the action bar whose visibility the bar's state decides.
// The three side buttons are always shown and are not listed.
enum class BarButton {
    Enter0,      // quick enter
    Enter1,      // create a host
    Start0,      // host owner: start the game
    Start1,      // leave the host, or the room when its tag is "1"
    Ready0,      // member: get ready
    Ready1,      // member: leave the host
    Ready2,      // member: cancel ready
    Team0,       // create a party
    Team1,       // leave the party
    Team2,       // join the match queue
    Team3,       // leave the queue or the formed match
    Team4,       // start the match team's game
    Go,          // start in a room without hosts
    QuickStart,  // join the game the host has begun
    Count
};
inline constexpr int kBarButtonCount = static_cast<int>(BarButton::Count);

// What the bar shows: per button visible and enabled, and the tag of the
// leave button. After the layout only quick enter and create host show.
struct BarView {
    std::array<bool, kBarButtonCount> visible{true, true};
    std::array<bool, kBarButtonCount> enabled = AllEnabled();
    QString startLeaveTag;  // "1" while the bar is that of a room without hosts

    bool Visible(BarButton b) const { return visible[static_cast<size_t>(b)]; }
    bool Enabled(BarButton b) const { return enabled[static_cast<size_t>(b)]; }

private:
    static std::array<bool, kBarButtonCount> AllEnabled() {
        std::array<bool, kBarButtonCount> all{};
        all.fill(true);
        return all;
    }
};

// What the choice of the bar's layout reads of the shared records.
struct BarInputs {
    int32_t curGameId = 0;
    int32_t curRoomId = 0;
    uint8_t bAutoHost = 0;
    uint8_t bAutoTeam = 0;
    int32_t myHostId = 0;
    uint8_t myHostRole = 0;
    uint8_t mySlotState = 0;     // state of the user's slot; 0 while it is not known
    bool hostSlotReady = false;  // a slot holds the host (role 1, in use) in state 3
    uint8_t myPartyRole = 0;
    int32_t teamKind = 0;
    uint8_t matchQueueState = 0;
};

// The layout 1 … 13 for these inputs, or 0 when the user is in no room and
// the bar must stay as it is.
int ChooseBarLayout(const BarInputs& in);

// Hides every button, empties the leave tag and shows the two buttons of
// `layout`, setting the Enabled values that layout sets; the others keep
// theirs. Layout 0 changes nothing.
void ApplyBarLayout(BarView& view, int layout);

// The bar's inputs as the records hold them now.
BarInputs CurrentBarInputs();

// True when a slot holds the host, in use and ready: the host has begun.
bool HostSlotReady();

}  // namespace korvath

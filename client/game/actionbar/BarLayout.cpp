/*
 * Decides which two of the action bar's buttons show and which of them can be clicked.
 * CurrentBarInputs gathers the shared catalogue, host, team and queue records into one plain
 * struct, ChooseBarLayout turns that into a layout number without touching the records, and
 * ApplyBarLayout writes the layout's row of kShown into a view. Because the choice depends on its
 * argument alone, the same inputs give the same number. Enabled flags carry over from one layout
 * to the next, so the order in which layouts are applied can matter.
 */
#include "client/game/actionbar/BarLayout.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"

namespace korvath {
namespace {

constexpr uint8_t kReady = 3;
constexpr int32_t kParty = 3;

// The checks run from the least to the most settled state: no host, own host, not ready, ready. A
// member in state 3 gets 13 once the host's slot is ready too, else 12.
int RoomOfHostsLayout(const BarInputs& in) {
    if (in.myHostId <= 0) return 1;
    if (in.myHostRole == 1) return 2;
    // State 0, the value for an unknown slot, also ends here, so such a user is offered Ready0.
    if (in.mySlotState != kReady) return 3;
    return in.hostSlotReady ? 13 : 12;
}

// A party of kind 3 has its own layouts: in queue state 1, role 1 gives 11 and role 2 gives 10,
// the same buttons but with Team3 disabled. Without such a party, state 1 gives 6.
int MatchQueueLayout(const BarInputs& in) {
    if (in.myPartyRole != 0 && in.teamKind == kParty) {
        if (in.matchQueueState == 0 && in.myPartyRole == 2) return 8;
        if (in.matchQueueState == 0 && in.myPartyRole == 1) return 9;
        if (in.matchQueueState == 1 && in.myPartyRole == 2) return 10;
        if (in.matchQueueState == 1 && in.myPartyRole == 1) return 11;
        return 5;
    }
    if (in.matchQueueState == 1) return 6;
    if (in.matchQueueState == 2) return 7;
    return 5;
}

struct LayoutShow {
    BarButton upper;
    BarButton lower;
};

// The two buttons of each layout, index = layout number.
constexpr std::array<LayoutShow, 14> kShown{{
    {BarButton::Count, BarButton::Count},
    {BarButton::Enter0, BarButton::Enter1},
    {BarButton::Start0, BarButton::Start1},
    {BarButton::Ready0, BarButton::Ready1},
    {BarButton::Go, BarButton::Start1},
    {BarButton::Team2, BarButton::Team0},
    {BarButton::Team3, BarButton::Team4},
    {BarButton::Team3, BarButton::Team4},
    {BarButton::Team2, BarButton::Team1},
    {BarButton::Team2, BarButton::Team1},
    {BarButton::Team3, BarButton::Team1},
    {BarButton::Team3, BarButton::Team1},
    {BarButton::Ready2, BarButton::Ready1},
    {BarButton::QuickStart, BarButton::Ready1},
}};

void Set(std::array<bool, kBarButtonCount>& flags, BarButton b, bool value) { flags[static_cast<size_t>(b)] = value; }

}  // namespace

int ChooseBarLayout(const BarInputs& in) {
    if (in.curGameId <= 0 || in.curRoomId <= 0) return 0;
    if (in.bAutoHost == 1) return in.bAutoTeam == 0 ? RoomOfHostsLayout(in) : MatchQueueLayout(in);
    if (in.bAutoHost == 0) return 4;
    return 1;
}

void ApplyBarLayout(BarView& view, int layout) {
    // Rejects 14 and above as well as 0, so kShown is not indexed outside its rows and the view
    // stays untouched.
    if (layout < 1 || layout >= static_cast<int>(kShown.size())) return;
    view.visible.fill(false);
    view.startLeaveTag.clear();
    Set(view.visible, kShown[static_cast<size_t>(layout)].upper, true);
    Set(view.visible, kShown[static_cast<size_t>(layout)].lower, true);
    switch (layout) {
    case 4: view.startLeaveTag = QStringLiteral("1"); break;
    case 5: Set(view.enabled, BarButton::Team2, true); break;
    case 6: Set(view.enabled, BarButton::Team4, false); break;
    case 7: Set(view.enabled, BarButton::Team4, true); break;
    case 8: Set(view.enabled, BarButton::Team2, false); break;
    case 9:
        Set(view.enabled, BarButton::Team2, true);
        Set(view.enabled, BarButton::Team1, true);
        break;
    case 10:
        Set(view.enabled, BarButton::Team3, false);
        Set(view.enabled, BarButton::Team1, true);
        break;
    case 11:
        Set(view.enabled, BarButton::Team3, true);
        Set(view.enabled, BarButton::Team1, true);
        break;
    default: break;
    }
}

bool HostSlotReady() {
    for (const TeamSlot& slot : Team().TeamSlots) {
        if (slot.role == 1 && slot.inUse && slot.state == kReady) return true;
    }
    return false;
}

BarInputs CurrentBarInputs() {
    const CatalogState& catalog = Catalog();
    BarInputs in;
    in.curGameId = catalog.CurGameId;
    in.curRoomId = catalog.CurRoomId;
    if (catalog.CurRoom) {
        in.bAutoHost = catalog.CurRoom->bAutoHost;
        in.bAutoTeam = catalog.CurRoom->bAutoTeam;
    }
    in.myHostId = Hosts().MyHostId;
    in.myHostRole = Hosts().MyHostRole;
    const TeamSlot* mine = MyTeamSlot();
    in.mySlotState = mine ? mine->state : 0;
    // The slots are scanned only when the user's own slot is in state 3, the one case in which
    // RoomOfHostsLayout reads the result.
    in.hostSlotReady = in.mySlotState == kReady && HostSlotReady();
    in.myPartyRole = Team().MyPartyRole;
    in.teamKind = Team().TeamKind;
    in.matchQueueState = GameStart().MatchQueueState;
    return in;
}

}  // namespace korvath

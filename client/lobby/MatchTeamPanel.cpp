#include "client/lobby/MatchTeamPanel.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/ServerClock.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

constexpr int32_t kMatchHostTeam = 2;
constexpr int32_t kParty = 3;
constexpr int32_t kHostTeam = 4;
constexpr int kSlots = 11;
constexpr int kPlayerSlots = 10;

void ShowHostTeamSlots() {
    CallInstalled(RoomPage().showHostTeam, "frmCommon.ShowHostTeam");
    for (int i = 0; i < kSlots; ++i) frmHostTeam_ShowPlayer(i);
}

}  // namespace

void MatchTeamShow() {
    switch (Team().TeamKind) {
    case kMatchHostTeam: {
        ShowHostTeamSlots();
        const RoomRef& room = Catalog().CurRoom;
        if (room && room->autoWinTime > 0) {
            const int64_t remaining = room->autoWinTime - (ServerNowQuotient() - room->btime);
            frmHostTeam_ShowActivityInfo(true, static_cast<int32_t>(remaining));
        } else {
            frmHostTeam_ShowActivityInfo(false, 0);
        }
        GameStart().MatchQueueState = 2;
        frmEnterWar_ShowEnterOrStart();
        break;
    }
    case kParty:
        CallInstalled(RoomPage().showRoomInfo, "frmEmptyWeb.ShowRoomInfo", false);
        CallInstalled(RoomPage().showTeam, "frmEmptyWeb.ShowTeam", true);
        Team().MyPartyRole = CheckTeamLeader() ? 1 : 2;
        frmEnterWar_ShowEnterOrStart();
        break;
    case kHostTeam:
        ShowHostTeamSlots();
        frmHostTeam_ShowActivityInfo(false, 0);
        frmHostTeam_ShowHostTeamfrm();
        frmEnterWar_ShowEnterOrStart();
        break;
    default:
        break;
    }
}

void HostListReturn() {
    CallInstalled(RoomPage().showHostList, "frmCommon.picHostListBg");
    frmHostTeam_HideSlotMenu();
    if (HostListPanel* panel = HostListLogic("iBtnTab")) panel->EnableHostTeamTab(false);
    Hosts().MyHostId = 0;
    Hosts().MyHostRole = 0;
}

void SetTeamerState(const TeamSlot& slot, int32_t kind) {
    if (kind != kMatchHostTeam) return;
    if (slot.state == 1 && slot.index == Team().MySlot) {
        HostListReturn();
        frmEnterWar_ShowEnterOrStart();
        return;
    }
    frmHostTeam_ShowPlayer(slot.index);
}

void AddMember2MatchTeam(const TeamSlot& member, int32_t kind) {
    if (kind == kParty) CallInstalled(RoomPage().addFriend, "frmEmptyWeb.AddFriend", int{member.index});
}

void DeleteMemberFromMatchTeam(const TeamSlot& member, int32_t kind) {
    if (kind == kParty) CallInstalled(RoomPage().deletFriend, "frmEmptyWeb.DeletFriend", int{member.index});
}

bool IsTeamGameBegin() {
    const TeamRecord& team = Team();
    if (team.TeamKind != kMatchHostTeam) return false;
    for (int i = 0; i < kPlayerSlots; ++i) {
        const TeamSlot& slot = team.TeamSlots[static_cast<size_t>(i)];
        const bool taken = !slot.nickName.isEmpty() && slot.seat != 0;
        if (slot.inUse && (!taken || slot.state == 1)) return false;
    }
    return true;
}

}  // namespace korvath

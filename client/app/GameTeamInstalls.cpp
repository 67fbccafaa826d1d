#include "client/app/GameTeamInstalls.h"

#include "client/game/team/TeamPageCalls.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/lobby/MatchTeamPanel.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/social/MyWarTeam.h"
#include "client/support/InstalledCall.h"

namespace korvath {

void InstallGameTeamCalls() {
    TeamPageCalls& page = TeamPage();
    page.matchTeamShow = MatchTeamShow;
    page.hostListReturn = HostListReturn;
    page.setTeamerState = SetTeamerState;
    page.addMember2MatchTeam = AddMember2MatchTeam;
    page.deleteMemberFromMatchTeam = DeleteMemberFromMatchTeam;
    // The party view is the room-information panel's, which installs it when it loads.
    page.showTeam = [](bool show) { CallInstalled(RoomPage().showTeam, "frmEmptyWeb.ShowTeam", show); };
    page.showRoomInfo = [](bool show) { CallInstalled(RoomPage().showRoomInfo, "frmEmptyWeb.ShowRoomInfo", show); };
    page.roomLine = RecMsg_6;

    TeamWebCalls& web = TeamWeb();
    web.webVisible = frmWeb::Visible;
    web.webTag = frmWeb::Tag;
    web.webShutDown = frmWeb::ShutDown;
    web.webDisplay = frmWeb::Display;
    web.warTeamId = [] { return MyWarTeam().TeamId; };
    web.warTeamName = [] { return MyWarTeam().TeamName; };
}

}  // namespace korvath

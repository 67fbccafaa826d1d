#pragma once

#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

class HostListPanel;
class RoomPlayerPanel;

// The room page as the room's receive handlers reach it: the logic of its
// host list and room player panels, and the page's and the room-information
// panel's (frmEmptyWeb) calls. The windows install these when they load;
// tests install their own. A call nobody installed is logged and does nothing.
struct RoomPageCalls {
    std::function<HostListPanel*()> hostList;      // frmHostList's logic
    std::function<RoomPlayerPanel*()> roomPlayer;  // frmRoomPlayer's logic
    // frmCommon.Display: the room page with its panels.
    std::function<void()> showRoomPage;
    // frmCommon.ShowHostTeam: the host team in the upper slot (flgFrm 1), the room information hidden.
    std::function<void()> showHostTeam;
    // The host list back in the upper slot and the room information shown; flgFrm kept.
    std::function<void()> showHostList;
    // frmEmptyWeb's party view.
    std::function<void(bool show)> showRoomInfo;
    std::function<void(bool show)> showTeam;
    std::function<void(int slot)> addFriend;
    std::function<void(int slot)> deletFriend;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"hostList", &RoomPageCalls::hostList},
                          CallMember{"roomPlayer", &RoomPageCalls::roomPlayer},
                          CallMember{"showRoomPage", &RoomPageCalls::showRoomPage},
                          CallMember{"showHostTeam", &RoomPageCalls::showHostTeam},
                          CallMember{"showHostList", &RoomPageCalls::showHostList},
                          CallMember{"showRoomInfo", &RoomPageCalls::showRoomInfo},
                          CallMember{"showTeam", &RoomPageCalls::showTeam},
                          CallMember{"addFriend", &RoomPageCalls::addFriend},
                          CallMember{"deletFriend", &RoomPageCalls::deletFriend}};
    }
};

void InstallRoomPageCalls(RoomPageCalls calls);
RoomPageCalls& RoomPage();
KORVATH_CALL_TABLE(RoomPageCalls, RoomPage);

// The panels' logic, none (logged, naming `what`) while no window gives it.
HostListPanel* HostListLogic(const char* what);
RoomPlayerPanel* RoomPlayerLogic(const char* what);

}  // namespace korvath

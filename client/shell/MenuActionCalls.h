#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

// What the popup menus' items reach in the friend list, the private chat
// windows, the war team and the room lobby. The program installs them
// (InstallShellMenuCalls); tests install their own. A call nobody installed
// is logged and answers "no such friend, member or window".
struct MenuActionCalls {
    // Brings up the private chat window with `name`, made when none is open.
    std::function<void(const QString& name)> openChat;
    // Whether `name` is a friend who is not deleted.
    std::function<bool(const QString& name)> isFriend;
    // Whether the first friend slot named `name`, deleted or not, is online.
    std::function<bool(const QString& name)> checkOnLine;
    // The chat-link id of the friend (not deleted) named `name`; none when he is no friend.
    std::function<std::optional<int32_t>(const QString& name)> friendChatId;
    // The name of the user's war-team member whose row key is `key`; none when he is no member.
    std::function<std::optional<QString>(const QString& key)> warTeamMemberName;
    // The war-team window's remove button on the member keyed `key`.
    std::function<void(const QString& key)> askToRemoveWarTeamMember;
    // Shows the card of a player the room lobby has looked up, at (x, y)
    // pixels; false when it has not.
    std::function<bool(const QString& name, int32_t x, int32_t y)> showPlayerInRoom;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"openChat", &MenuActionCalls::openChat},
                          CallMember{"isFriend", &MenuActionCalls::isFriend},
                          CallMember{"checkOnLine", &MenuActionCalls::checkOnLine},
                          CallMember{"friendChatId", &MenuActionCalls::friendChatId},
                          CallMember{"warTeamMemberName", &MenuActionCalls::warTeamMemberName},
                          CallMember{"askToRemoveWarTeamMember", &MenuActionCalls::askToRemoveWarTeamMember},
                          CallMember{"showPlayerInRoom", &MenuActionCalls::showPlayerInRoom}};
    }
};

void InstallMenuActionCalls(MenuActionCalls calls);
const MenuActionCalls& MenuActionLinks();
KORVATH_CALL_TABLE(MenuActionCalls, MenuActionLinks);

}  // namespace korvath

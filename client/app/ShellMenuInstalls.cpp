#include "client/app/ShellMenuInstalls.h"

#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayers.h"
#include "client/shell/MenuActionCalls.h"
#include "client/shell/PlayerCacheCalls.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamWindowRules.h"

namespace korvath {

void InstallShellMenuCalls() {
    MenuActionCalls menus;
    menus.openChat = [](const QString& name) {
        const int16_t index = FindChatForm(name);
        if (index >= 1 && index <= ChatWindows().ChatFormCount()) DisplayChatForm(index);
    };
    menus.isFriend = [](const QString& name) { return FindFriendIdx(name) >= 1; };
    menus.checkOnLine = CheckOnLine;
    menus.friendChatId = [](const QString& name) -> std::optional<int32_t> {
        const int16_t index = FindFriendIdx(name);
        const FriendInfo* found = FriendRoster().FriendList.at(index);
        if (index < 1 || !found) return std::nullopt;
        return found->ChatId;
    };
    menus.warTeamMemberName = [](const QString& key) -> std::optional<QString> {
        const WarTeamMember* member = MyWarTeam().Member(ReturnIndexInWarTeamByName(key));
        if (!member) return std::nullopt;
        return member->Name;
    };
    menus.askToRemoveWarTeamMember = AskToRemoveWarTeamMember;
    menus.showPlayerInRoom = ShowPlayerInRoom;
    InstallMenuActionCalls(std::move(menus));

    PlayerCacheCalls cache;
    cache.cachedPlayer = [](int index) { return PlayerLists().PlayerCache.At(index); };
    InstallPlayerCacheCalls(std::move(cache));
}

}  // namespace korvath

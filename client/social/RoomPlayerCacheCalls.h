#pragma once

#include "client/shellmain/PlayerRecord.h"
#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

// The room's player cache as the war team's member details reach it: a
// member's details are cached as any room player's are, so that the player
// card shows them. The program installs it; a test installs a recorder; a
// call nobody installed is logged and does nothing.
struct RoomPlayerCacheCalls {
    // Caches a player's details unless his name is cached already and brings
    // a shown player card up to date.
    std::function<void(const PlayerRecord& p)> AddPlayer2XRoom;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"AddPlayer2XRoom", &RoomPlayerCacheCalls::AddPlayer2XRoom}};
    }
};
void SetRoomPlayerCacheCalls(RoomPlayerCacheCalls calls);
const RoomPlayerCacheCalls& InstalledRoomPlayerCacheCalls();
KORVATH_CALL_TABLE(RoomPlayerCacheCalls, InstalledRoomPlayerCacheCalls);

}  // namespace korvath

#pragma once

#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

struct PlayerRecord;

// The room lobby's cache of looked-up players as the player card reads it.
// The program installs it (InstallShellMenuCalls); tests install their own.
// Nobody installed it: the call is logged and the card finds no player.
struct PlayerCacheCalls {
    // Cache entry `index`; none outside the cache.
    std::function<const PlayerRecord*(int index)> cachedPlayer;

    // The members, for the check that the program installs each.
    static constexpr auto Members() { return std::tuple{CallMember{"cachedPlayer", &PlayerCacheCalls::cachedPlayer}}; }
};

void InstallPlayerCacheCalls(PlayerCacheCalls calls);
const PlayerCacheCalls& PlayerCacheLinks();
KORVATH_CALL_TABLE(PlayerCacheCalls, PlayerCacheLinks);

}  // namespace korvath

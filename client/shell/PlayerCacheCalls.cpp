#include "client/shell/PlayerCacheCalls.h"

namespace korvath {
namespace {

PlayerCacheCalls& PlayerCacheCallsInstalled() {
    static PlayerCacheCalls calls;
    return calls;
}

}  // namespace

void InstallPlayerCacheCalls(PlayerCacheCalls calls) { PlayerCacheCallsInstalled() = std::move(calls); }

const PlayerCacheCalls& PlayerCacheLinks() { return PlayerCacheCallsInstalled(); }

}  // namespace korvath

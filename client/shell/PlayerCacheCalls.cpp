#include "client/shell/PlayerCacheCalls.h"

namespace korvath {
namespace {

PlayerCacheCalls& Installed() {
    static PlayerCacheCalls calls;
    return calls;
}

}  // namespace

void InstallPlayerCacheCalls(PlayerCacheCalls calls) { Installed() = std::move(calls); }

const PlayerCacheCalls& PlayerCacheLinks() { return Installed(); }

}  // namespace korvath

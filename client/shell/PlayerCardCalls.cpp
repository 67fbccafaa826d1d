#include "client/shell/PlayerCardCalls.h"

namespace korvath {
namespace {

PlayerCardCalls& Installed() {
    static PlayerCardCalls calls;
    return calls;
}

}  // namespace

void InstallPlayerCardCalls(PlayerCardCalls calls) { Installed() = std::move(calls); }

const PlayerCardCalls& PlayerCard() { return Installed(); }

}  // namespace korvath

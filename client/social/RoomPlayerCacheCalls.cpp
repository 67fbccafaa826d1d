#include "client/social/RoomPlayerCacheCalls.h"

namespace korvath {
namespace {

RoomPlayerCacheCalls& Calls() {
    static RoomPlayerCacheCalls calls;
    return calls;
}

}  // namespace

void SetRoomPlayerCacheCalls(RoomPlayerCacheCalls calls) { Calls() = std::move(calls); }

const RoomPlayerCacheCalls& InstalledRoomPlayerCacheCalls() { return Calls(); }

}  // namespace korvath

#include "client/lobby/RoomPageCalls.h"

namespace korvath {

RoomPageCalls& RoomPage() {
    static RoomPageCalls calls;
    return calls;
}

void InstallRoomPageCalls(RoomPageCalls calls) { RoomPage() = std::move(calls); }

}  // namespace korvath

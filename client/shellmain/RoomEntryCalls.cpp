#include "client/shellmain/RoomEntryCalls.h"

namespace korvath {
namespace {

RoomEntryCalls& Installed() {
    static RoomEntryCalls calls;
    return calls;
}

}  // namespace

void InstallRoomEntryCalls(RoomEntryCalls calls) { Installed() = std::move(calls); }

const RoomEntryCalls& RoomEntryWindows() { return Installed(); }

}  // namespace korvath

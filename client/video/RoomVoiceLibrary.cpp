#include "client/video/RoomVoiceLibrary.h"

#include <utility>

namespace korvath {
namespace {

RoomVoiceCalls& Installed() {
    static RoomVoiceCalls calls;
    return calls;
}

}  // namespace

void SetRoomVoiceCalls(RoomVoiceCalls calls) { Installed() = std::move(calls); }

const RoomVoiceCalls& InstalledRoomVoiceCalls() { return Installed(); }

}  // namespace korvath

#pragma once

#include <functional>

namespace korvath {

// The room voice's sending, as the main window's timers drive it. The voice
// code installs what takes one recorded pack and what resends the header;
// until then a call that would send is logged and sends nothing.

// While room voice is on and no header waits for its acknowledgement:
// sends at most one recorded pack.
void SendRoomVoice();
// While a header waits for its acknowledgement: sends it again.
void CheckSendHead();

struct RoomVoiceSender {
    std::function<void()> sendPack;
    std::function<void()> resendHead;
};
void SetRoomVoiceSender(RoomVoiceSender sender);

}  // namespace korvath

#pragma once

#include <cstdint>

namespace korvath {

// State of the video, voice, score and activity pages.
struct VideoState {
    bool RoomVoiceOn = false;     // room-voice recording switched on
    uint8_t VoiceHeadState = 0;   // 255: a sent room-voice header waits for its acknowledgement
    bool videoLinkConnected = false;  // the video link's UDP library holds a connection
};

// The one instance; tests reset it with `Video() = {}`.
VideoState& Video();

}  // namespace korvath

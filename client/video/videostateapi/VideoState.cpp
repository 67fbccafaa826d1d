#include "client/video/videostateapi/VideoState.h"

namespace korvath {

VideoState& Video() {
    static VideoState state;
    return state;
}

void ForgetRoomVoice() {
    Video().VoiceHeadState = 0;
    Video().RoomVoiceOn = false;
}

}  // namespace korvath

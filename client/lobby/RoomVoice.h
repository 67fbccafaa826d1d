#pragma once

#include <cstdint>

namespace korvath {

// The four voice buttons of the room chat panel: 0 start speaking, 1 stop
// speaking, 2 start listening, 3 stop listening; the two of a pair share a
// place and one of them shows.
class RoomVoiceButtons {
public:
    virtual ~RoomVoiceButtons() = default;
    virtual void ShowVoiceButton(int16_t index, bool shown) = 0;
};

// A voice button: start speaking only with the user's voice right; without
// the library (RoomVoiceCalls) nothing happens at all.
void RoomVoiceClick(int16_t index, RoomVoiceButtons& buttons);

}  // namespace korvath

#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

namespace korvath {

// The room-voice calls of the replay library (room flag 255 selects room
// voice).
class RoomVoiceApi {
public:
    virtual ~RoomVoiceApi() = default;
    virtual void KSW_StartSoundRecord(uint8_t room) = 0;
    virtual void KSW_StopSoundRecord(uint8_t room) = 0;
    virtual void KSW_StartSoundPlay(uint8_t room) = 0;
    virtual void KSW_StopSoundPlay(uint8_t room) = 0;
};

// The four voice buttons of the room chat panel: 0 start speaking, 1 stop
// speaking, 2 start listening, 3 stop listening; the two of a pair share a
// place and one of them shows.
class RoomVoiceButtons {
public:
    virtual ~RoomVoiceButtons() = default;
    virtual void ShowVoiceButton(int16_t index, bool shown) = 0;
};

// What the voice buttons reach: the library (none when the program folder
// has no libQuillbay.so) and the main window's room-voice send timer.
struct RoomVoiceServices {
    std::function<RoomVoiceApi*()> library;
    std::function<void(bool on)> voiceTimer;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"library", &RoomVoiceServices::library},
                          CallMember{"voiceTimer", &RoomVoiceServices::voiceTimer}};
    }
};
void SetRoomVoiceServices(RoomVoiceServices services);
const RoomVoiceServices& InstalledRoomVoiceServices();
KORVATH_CALL_TABLE(RoomVoiceServices, InstalledRoomVoiceServices);

// A voice button: start speaking only with the user's voice right; without
// the library nothing happens at all.
void RoomVoiceClick(int16_t index, RoomVoiceButtons& buttons);

}  // namespace korvath

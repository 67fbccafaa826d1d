#pragma once

#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

namespace korvath {

// The room voice of the replay library libQuillbay.so: its switches (room
// flag 255 selects room voice) and its queues.
class RoomVoiceLibraryApi {
public:
    // The largest pack the library hands out: a 6-byte head and 65,535
    // payload bytes.
    static constexpr int32_t kMaxPack = 65541;

    virtual ~RoomVoiceLibraryApi() = default;
    virtual void KSW_StartSoundRecord(uint8_t room) = 0;
    virtual void KSW_StopSoundRecord(uint8_t room) = 0;
    virtual void KSW_StartSoundPlay(uint8_t room) = 0;
    virtual void KSW_StopSoundPlay(uint8_t room) = 0;
    // Takes the next recorded pack into `buffer` (kMaxPack bytes) and its
    // length into `length`: 1 for a header pack, 2 for an audio pack, 0
    // for anything else (or none, with length 0).
    virtual int32_t KSW_GetSoundData_Room(uint8_t* buffer, int32_t* length) = 0;
    // Hands received room voice to the room playback.
    virtual int32_t KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t reserved) = 0;
};

// What the room voice reaches, from the room chat panel's voice buttons and
// from its traffic: the library (none when the program folder has no
// libQuillbay.so) and the main window's 10 ms send timer.
struct RoomVoiceCalls {
    std::function<RoomVoiceLibraryApi*()> library;
    std::function<void(bool on)> voiceTimer;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"library", &RoomVoiceCalls::library},
                          CallMember{"voiceTimer", &RoomVoiceCalls::voiceTimer}};
    }
};
void SetRoomVoiceCalls(RoomVoiceCalls calls);
const RoomVoiceCalls& InstalledRoomVoiceCalls();
KORVATH_CALL_TABLE(RoomVoiceCalls, InstalledRoomVoiceCalls);

}  // namespace korvath

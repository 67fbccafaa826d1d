#include "client/lobby/RoomVoice.h"

#include "client/shellmain/ShellMainState.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/videostateapi/VideoState.h"
#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

constexpr uint8_t kRoomVoice = 255;

void VoiceTimer(bool on) {
    CallInstalled(InstalledRoomVoiceCalls().voiceTimer, "frmMain.timerRoomVoice", on);
}

}  // namespace

void RoomVoiceClick(int16_t index, RoomVoiceButtons& buttons) {
    RoomVoiceLibraryApi* library = CallInstalled(InstalledRoomVoiceCalls().library, "the replay library");
    if (!library) return;
    switch (index) {
        case 0:
            if (!ShellMain().MyInfo.voiceRight) return;
            library->KSW_StartSoundRecord(kRoomVoice);
            Video().RoomVoiceOn = true;
            VoiceTimer(true);
            buttons.ShowVoiceButton(0, false);
            buttons.ShowVoiceButton(1, true);
            break;
        case 1:
            library->KSW_StopSoundRecord(kRoomVoice);
            Video().VoiceHeadState = 0;
            Video().RoomVoiceOn = false;
            VoiceTimer(false);
            buttons.ShowVoiceButton(0, true);
            buttons.ShowVoiceButton(1, false);
            break;
        case 2:
            library->KSW_StartSoundPlay(kRoomVoice);
            buttons.ShowVoiceButton(2, false);
            buttons.ShowVoiceButton(3, true);
            break;
        case 3:
            library->KSW_StopSoundPlay(kRoomVoice);
            buttons.ShowVoiceButton(2, true);
            buttons.ShowVoiceButton(3, false);
            break;
        default: break;
    }
}

}  // namespace korvath

#include "client/video/RoomVoiceSend.h"

#include "client/support/ErrorLog.h"
#include "client/video/videostateapi/VideoState.h"

namespace korvath {
namespace {

constexpr uint8_t kHeadWaiting = 255;

RoomVoiceSender& Installed() {
    static RoomVoiceSender sender;
    return sender;
}

void Run(const std::function<void()>& call, const char* what) {
    if (call) {
        call();
        return;
    }
    WriteLog(QStringLiteral("%1: no room-voice sender").arg(QLatin1String(what)));
}

}  // namespace

void SendRoomVoice() {
    const VideoState& video = Video();
    if (!video.RoomVoiceOn || video.VoiceHeadState == kHeadWaiting) return;
    Run(Installed().sendPack, "SendRoomVoice");
}

void CheckSendHead() {
    if (Video().VoiceHeadState != kHeadWaiting) return;
    Run(Installed().resendHead, "CheckSendHead");
}

void SetRoomVoiceSender(RoomVoiceSender sender) { Installed() = std::move(sender); }

}  // namespace korvath

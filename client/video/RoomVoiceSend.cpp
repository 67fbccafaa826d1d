#include "client/video/RoomVoiceSend.h"

#include "client/net/MsgFrame.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/RoomVoiceWire.h"
#include "client/video/videostateapi/VideoState.h"
#include "client/support/InstalledCall.h"

#include <QByteArray>

namespace korvath {
namespace {

constexpr int32_t kHeaderPack = 1;
constexpr int32_t kAudioPack = 2;

void SendVoiceData(int16_t checkId, const QByteArray& pack, int32_t length) {
    SendMsg_110(ShellMain().MyInfo.playerinfo.seat, roomvoice::kVoiceData, checkId, pack, length);
}

}  // namespace

void SendRoomVoice() {
    VideoState& video = Video();
    if (video.VoiceHeadState != 0 || !video.RoomVoiceOn) return;
    RoomVoiceLibraryApi* library = CallInstalled(InstalledRoomVoiceCalls().library, "the replay library");
    if (!library) {
        WriteLog(QStringLiteral("SendRoomVoice  mod_Video:  no room-voice library"));
        return;
    }
    QByteArray pack(RoomVoiceLibraryApi::kMaxPack, '\0');
    int32_t length = 0;
    const int32_t kind = library->KSW_GetSoundData_Room(reinterpret_cast<uint8_t*>(pack.data()), &length);
    if (length < 1 || (kind != kHeaderPack && kind != kAudioPack)) return;
    if (length > RoomVoiceLibraryApi::kMaxPack || length + roomvoice::kHeadSize > kMaxFrameSize - kFrameHeaderSize) {
        // A frame cannot carry it. A header that did not go out is not kept:
        // its resending would fail alike and hold the audio back for good.
        WriteLog(QStringLiteral("SendRoomVoice  mod_Video:  a room-voice pack of %1 bytes not sent: its body would "
                                "pass the %2 bytes a frame carries")
                     .arg(length)
                     .arg(kMaxFrameSize - kFrameHeaderSize));
        return;
    }
    pack.truncate(length);
    if (kind == kAudioPack) {
        SendVoiceData(0, pack, length);
        return;
    }
    SendVoiceData(roomvoice::kHeaderCheckId, pack, length);
    video.VoiceHeadData = pack;
    video.VoiceHeadLen = length;
    video.VoiceHeadState = roomvoice::kHeadWaiting;
}

void CheckSendHead() {
    const VideoState& video = Video();
    if (video.VoiceHeadState != roomvoice::kHeadWaiting) return;
    SendVoiceData(roomvoice::kHeaderCheckId, video.VoiceHeadData, video.VoiceHeadLen);
}

}  // namespace korvath

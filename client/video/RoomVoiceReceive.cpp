#include "client/video/RoomVoiceReceive.h"

#include "client/net/ReceiveDispatch.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/RoomVoiceWire.h"
#include "client/video/videostateapi/VideoState.h"
#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

RoomVoiceLibraryApi* Library() {
    const RoomVoiceCalls& calls = InstalledRoomVoiceCalls();
    RoomVoiceLibraryApi* library = CallInstalled(calls.library, "the replay library");
    if (!library) WriteLog(QStringLiteral("RecMsg_110  mod_Video:  no room-voice library"));
    return library;
}

}  // namespace

void RecMsg_110(const QByteArray& Msg) {
    // The body ends before the zero the link appends.
    const qsizetype n = Msg.size() - 1;
    if (n < roomvoice::kHeadSize) return;
    const auto ftype = static_cast<uint8_t>(Msg[2]);
    const auto checkId = static_cast<int16_t>(static_cast<uint8_t>(Msg[3]) | static_cast<uint8_t>(Msg[4]) << 8);
    VideoState& video = Video();
    switch (ftype) {
        case roomvoice::kVoiceData: {
            const int seat = ShellMain().MyInfo.playerinfo.seat;
            if (checkId >= 1) SendMsg_110(seat, roomvoice::kAcknowledgement, checkId, {}, 0);
            const auto* data = reinterpret_cast<const uint8_t*>(Msg.constData()) + roomvoice::kHeadSize;
            if (RoomVoiceLibraryApi* library = Library())
                library->KSW_AppendSoundData_Room(data, static_cast<int32_t>(n - roomvoice::kHeadSize), 0);
            break;
        }
        case roomvoice::kAcknowledgement: video.VoiceHeadState = 0; break;
        case roomvoice::kStop:
            if (RoomVoiceLibraryApi* library = Library()) library->KSW_StopSoundRecord(roomvoice::kRoomFlag);
            video.VoiceHeadState = 0;
            video.RoomVoiceOn = false;
            CallInstalled(InstalledRoomVoiceCalls().voiceTimer, "frmMain.timerRoomVoice", false);
            break;
        default: break;
    }
}

void RegisterRoomVoiceReply(ReceiveDispatch& dispatch) { dispatch.RegisterGameRawHandler(110, RecMsg_110); }

}  // namespace korvath

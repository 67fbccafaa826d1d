#include "client/app/CommentaryUpload.h"

#include "client/net/senders/VideoLinkSenders.h"
#include "client/shellmain/MainTimers.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/video/VideoList.h"

#include <QByteArray>

namespace korvath {
namespace {

constexpr int32_t kLocalOutgoing = 2;
constexpr uint8_t kLocalCommentary = 0;
constexpr uint8_t kUploading = 2;
constexpr uint8_t kUploaded = 3;
constexpr int32_t kPackReady = 0;
constexpr int32_t kComplete = 1;

}  // namespace

void CommentaryUpload::TimerUpLoad_Timer() {
    VideoListData& list = VideoList();
    const int16_t i = list.recordIdx;
    if (i < 1 || i > list.count()) return;
    VideoItem* item = list.vList.Write(i);
    if (!item || item->recordState != kUploading) return;
    if (!replay_) {
        WriteLog(QStringLiteral("TimerUpLoad: no replay library"));
        return;
    }
    QByteArray buffer(kBufferBytes, '\0');
    int32_t gameType = 0;
    int32_t videoId = 0;
    int32_t extraId = 0;
    int32_t length = 0;
    const int32_t r = replay_->KSW_GetVideoData(kLocalOutgoing, &gameType, &videoId, &extraId,
                                                reinterpret_cast<uint8_t*>(buffer.data()), &length);
    const int32_t seat = ShellMain().MyInfo.playerinfo.seat;
    if (r == kPackReady) {
        if (length < 1) return;
        SendMsg_61(seat, item->audioId, buffer, length);
        WriteLog(QStringLiteral("上传录音数据 idx = %1   aid = %2   size = %3").arg(i).arg(item->audioId).arg(length));
    } else if (r == kComplete) {
        item->recordState = kUploaded;
        SendMsg_59(seat, 1, item->videoId, item->ad1, item->ad2, item->audioId);
        WriteLog(QStringLiteral("录音完毕，请求关闭录音 recordIdx = %1").arg(i));
        list.recordIdx = 0;
        timers_.SetOn(MainTimer::TimerUpLoad, false);
        // The library keeps its commentary switch on after a video ends: left
        // on, the next commentary would record nothing and room voice would
        // stay suspended.
        replay_->KSW_StopSoundRecord(kLocalCommentary);
    }
}

}  // namespace korvath

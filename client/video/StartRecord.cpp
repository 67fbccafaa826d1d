#include "client/video/StartRecord.h"

#include "client/net/senders/VideoLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/VideoList.h"
#include "client/support/InstalledCall.h"

#include <QString>

namespace korvath {
namespace {

constexpr uint8_t kNone = 0;
constexpr uint8_t kAskedFor = 1;
constexpr int32_t kMessageKind = 101;
constexpr int32_t kOkAndCancel = 2;

int32_t JoinedVideo() {
    return CallInstalled(Commentary().curLocalVideoId, "KSW_GetCurLocalVideoId");
}

void AskForRecording(int16_t v) {
    VideoListData& list = VideoList();
    VideoItem& entry = *list.vList.Write(v);
    list.recordIdx = v;
    entry.recordState = kAskedFor;
    SendMsg_58(ShellMain().MyInfo.playerinfo.seat, 1, entry.videoId, entry.ad1, entry.ad2);
}

}  // namespace

void StartRecord() {
    const int32_t id = JoinedVideo();
    if (id < 1) return;
    VideoListData& list = VideoList();
    if (id > list.count()) {
        WriteLog(QStringLiteral("StartRecord: the joined video %1 is not in the list of %2").arg(id).arg(list.count()));
        return;
    }
    const int16_t v = static_cast<int16_t>(id);
    const int16_t running = list.recordIdx;
    if (running < 1 || running > list.count()) {
        AskForRecording(v);
        return;
    }
    if (running == v) return;
    // A request the server never answered would refuse every later one for
    // the rest of the run; it gives way to the video War3 watches now.
    VideoItem& unanswered = *list.vList.Write(running);
    if (unanswered.recordState == kAskedFor) {
        unanswered.recordState = kNone;
        AskForRecording(v);
        return;
    }
    MessageBox(QStringLiteral("有一个录音正在进行,不能开启新的录音"), kMessageKind, kOkAndCancel, QString());
}

}  // namespace korvath

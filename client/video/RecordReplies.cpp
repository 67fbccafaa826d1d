#include "client/video/RecordReplies.h"

#include "client/net/ReceiveDispatch.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/VideoList.h"
#include "client/support/InstalledCall.h"

#include <optional>

namespace korvath {
namespace {

constexpr uint8_t kRecordRepliesAskedFor = 1;
constexpr uint8_t kRecording = 2;
constexpr uint8_t kFinished = 4;
constexpr int32_t kRecordingStarted = 10;
constexpr uint8_t kLocalCommentary = 0;
constexpr int kIdentityFields = 4;  // gameType, videoId, ad1, ad2
constexpr int kAudioIdField = 4;

std::optional<int64_t> FieldNumber(const QStringList& Msg, int i) {
    if (i >= Msg.size()) return std::nullopt;
    return ReadNumber<int64_t>(Msg.at(i));
}

bool SameVideo(const QStringList& Msg, const VideoItem& e) {
    const int64_t identity[kIdentityFields] = {e.gameType, e.videoId, e.ad1, e.ad2};
    for (int i = 0; i < kIdentityFields; ++i)
        if (FieldNumber(Msg, i) != identity[i]) return false;
    return true;
}

// The first entry that matches and passes `also`; 0 when none.
template <typename Also>
int16_t MatchingEntry(const QStringList& Msg, Also also) {
    const VideoListData& list = VideoList();
    for (int v = 1; v <= list.count(); ++v) {
        const VideoItem& e = *list.vList.at(v);
        if (SameVideo(Msg, e) && also(e)) return v;
    }
    return 0;
}

}  // namespace

void RecMsg_58(const QStringList& Msg) {
    const std::optional<int16_t> audioId =
        Msg.size() > kAudioIdField ? ReadNumber<int16_t>(Msg.at(kAudioIdField)) : std::nullopt;
    const int16_t v = MatchingEntry(Msg, [](const VideoItem& e) { return e.recordState == kRecordRepliesAskedFor; });
    if (v == 0) return;
    VideoListData& list = VideoList();
    VideoItem& entry = *list.vList.Write(v);
    entry.recordState = kRecording;
    entry.audioId = audioId.value_or(0);
    list.recordIdx = v;
    const CommentaryCalls& calls = Commentary();
    CallInstalled(calls.writeGameLink, "Tessin_WriteData", kRecordingStarted, 0, 0, QByteArray(), 0);
    CallInstalled(calls.startSoundRecord, "KSW_StartSoundRecord", kLocalCommentary);
    CallInstalled(calls.uploadTimer, "frmMain.TimerUpLoad", true);
}

void RecMsg_59(const QStringList& Msg) {
    const std::optional<int64_t> audioId = FieldNumber(Msg, kAudioIdField);
    const int16_t v = MatchingEntry(Msg, [&](const VideoItem& e) { return audioId == e.audioId; });
    if (v == 0) return;
    VideoListData& list = VideoList();
    list.vList.Write(v)->audioState = kFinished;
    // A late close of another stream leaves the commentary being received alone.
    if (list.curAudioIdx == v) list.curAudioIdx = 0;
}

void RegisterRecordReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(58, RecMsg_58);
    dispatch.RegisterGameHandler(59, RecMsg_59);
}

}  // namespace korvath

#include "client/video/VideoReplies.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/net/ReceiveDispatch.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoList.h"
#include "client/video/VideoPageCalls.h"
#include "client/support/InstalledCall.h"

#include <array>
#include <optional>

namespace korvath {
namespace {

constexpr int32_t kVideoRepliesWar3 = 1;
constexpr int32_t kVideoRepliesGameData = 1;
constexpr int32_t kVideoRepliesSound = 2;
constexpr uint8_t kReceiving = 2;
constexpr uint8_t kFinished = 4;
constexpr int kEchoFields = 7;
constexpr int kListHead = 2;
constexpr int kItemFields = 13;
constexpr uint8_t kAllKinds = 2;

std::optional<int64_t> FieldNumber(const QStringList& Msg, int i) {
    if (i >= Msg.size()) return std::nullopt;
    return ReadNumber<int64_t>(Msg.at(i));
}

bool Is(const QStringList& Msg, int i, int64_t value) { return FieldNumber(Msg, i) == value; }

// The first entry whose identity matches the echo at the given positions; 0 when none.
int16_t MatchingEntry(const QStringList& Msg, bool withStartIndexes) {
    const VideoListData& list = VideoList();
    for (int v = 1; v <= list.count(); ++v) {
        const VideoItem& e = *list.vList.at(v);
        if (!Is(Msg, 0, e.gameType) || !Is(Msg, 1, e.videoId) || !Is(Msg, 3, e.ad1) || !Is(Msg, 4, e.ad2) ||
            !Is(Msg, 5, e.audioId))
            continue;
        if (withStartIndexes && (!Is(Msg, 2, e.videoStartDataIdx) || !Is(Msg, 6, e.audioStartIdx))) continue;
        return v;
    }
    return 0;
}

// A value that does not fit its field leaves it 0.
template <typename T>
T Read(const QStringList& Msg, int i) {
    return i < Msg.size() ? ReadNumber<T>(Msg.at(i)).value_or(T()) : T();
}

VideoInfo ReadItem(const QStringList& Msg, int first) {
    VideoInfo info;
    info.gameType = Read<int16_t>(Msg, first);
    info.videoId = Read<int32_t>(Msg, first + 1);
    info.ad1 = Read<int32_t>(Msg, first + 2);
    info.ad2 = Read<int32_t>(Msg, first + 3);
    info.kind = Read<uint8_t>(Msg, first + 4);
    info.title = Msg.value(first + 5);
    info.audioId = Read<int16_t>(Msg, first + 6);
    info.extra1 = Read<uint8_t>(Msg, first + 7);
    info.extra2 = Read<int16_t>(Msg, first + 8);
    info.mapId = Read<int16_t>(Msg, first + 9);
    info.shownNumber = Read<uint8_t>(Msg, first + 10);
    info.beginTime = Read<int32_t>(Msg, first + 11);
    info.endTime = Read<int32_t>(Msg, first + 12);
    return info;
}

bool Shown(const std::function<bool()>& shown) { return shown && shown(); }

void RefreshPages() {
    const VideoPageCalls& pages = VideoPages();
    if (Shown(pages.videoRoomShown)) CallInstalled(pages.showVidioInfo, "frmVideoRoom.ShowVidioInfo");
    if (!Shown(pages.hostListShown)) return;
    const bool hostTabEnabled = !pages.hostTabEnabled1 || pages.hostTabEnabled1();
    if (!hostTabEnabled || Shown(pages.liveTabSelected)) {
        CallInstalled(pages.showZhiboList, "frmHostList.ShowZhiboList");
    } else if (Shown(pages.recordedTabSelected)) {
        CallInstalled(pages.showLuxiangList, "frmHostList.ShowLuxiangList");
    }
}

bool VideoRepliesInAGameRoom() {
    const CatalogState& catalog = Catalog();
    if (catalog.CurGameId < 1 || catalog.CurRoomId < 1) return false;
    const int16_t game = FindGameIdx(catalog.CurGameId);
    return game >= 1 && game <= catalog.GameNum();
}

void Finished(int16_t v, int32_t vdt, int32_t exDataId) {
    if (VideoLibraryApi* library = VideoLibrary()) {
        library->KSW_AppendVideoDataFinished(kVideoRepliesWar3, v, vdt, exDataId);
        return;
    }
    WriteLog(QStringLiteral("RecMsg_56: no replay library for video %1").arg(v));
}

// The n bytes of a raw body, without the zero the dispatch appends.
void Append(const char* what, int16_t v, const QByteArray& Msg, int32_t vdt, int32_t exDataId) {
    if (Msg.isEmpty()) return;
    VideoLibraryApi* library = VideoLibrary();
    if (!library) {
        WriteLog(QStringLiteral("%1: no replay library for video %2").arg(QLatin1String(what)).arg(v));
        return;
    }
    library->KSW_AppendVideoData(kVideoRepliesWar3, v, reinterpret_cast<const uint8_t*>(Msg.constData()),
                                 static_cast<int32_t>(Msg.size() - 1), vdt, exDataId);
}

}  // namespace

void RecMsg_55(const QStringList& Msg) {
    const int16_t v = MatchingEntry(Msg, true);
    if (v == 0) return;
    VideoListData& list = VideoList();
    VideoItem& entry = *list.vList.Write(v);
    entry.videoState = kReceiving;
    entry.audioState = kReceiving;
    list.curVideoIdx = v;
    list.curAudioIdx = v;
}

void RecMsg_56(const QStringList& Msg) {
    if (Msg.size() < kEchoFields) return;
    const int16_t v = MatchingEntry(Msg, false);
    if (v == 0) return;
    VideoListData& list = VideoList();
    VideoItem& entry = *list.vList.Write(v);
    // A late end of an older video leaves the one being received alone.
    entry.videoEndCode = Read<int32_t>(Msg, 2);
    entry.videoState = kFinished;
    if (list.curVideoIdx == v) list.curVideoIdx = 0;
    const bool videoComplete = entry.videoEndCode == 0;
    entry.audioEndCode = Read<int32_t>(Msg, 6);
    entry.audioState = kFinished;
    if (list.curAudioIdx == v) list.curAudioIdx = 0;
    const bool audioComplete = entry.audioEndCode == 0;
    const int16_t audioId = entry.audioId;
    if (videoComplete) Finished(v, kVideoRepliesGameData, 0);
    if (audioComplete) Finished(v, kVideoRepliesSound, audioId);
}

void RecMsg_57(const QStringList& Msg) {
    VideoInfoState& videos = VideoInfos();
    videos.VideoInfoList.clear();
    const int n = Read<uint8_t>(Msg, 1);
    const int held = (static_cast<int>(Msg.size()) - kListHead) / kItemFields;
    if (n > held) WriteLog(QStringLiteral("RecMsg_57: %1 videos announced, %2 carried").arg(n).arg(held));
    for (int i = 0; i < n && i < held; ++i) {
        const int first = kListHead + kItemFields * i;
        const VideoInfo info = ReadItem(Msg, first);
        if (videos.VideoListKind == kAllKinds || info.kind == videos.VideoListKind) videos.VideoInfoList.append(info);
    }
    RefreshPages();
}

void RecMsg_60(const QByteArray& Msg) {
    if (!VideoRepliesInAGameRoom()) return;
    const VideoListData& list = VideoList();
    const VideoItem* entry = list.vList.at(list.curVideoIdx);
    if (!entry || entry->videoState != kReceiving) return;
    Append("RecMsg_60", list.curVideoIdx, Msg, kVideoRepliesGameData, 0);
}

void RecMsg_61(const QByteArray& Msg) {
    if (!VideoRepliesInAGameRoom()) return;
    const VideoListData& list = VideoList();
    const VideoItem* entry = list.vList.at(list.curAudioIdx);
    if (!entry || entry->audioState != kReceiving) return;
    Append("RecMsg_61", list.curAudioIdx, Msg, kVideoRepliesSound, entry->audioId);
}

void RegisterVideoReplies(ReceiveDispatch& dispatch) {
    dispatch.RegisterGameHandler(55, RecMsg_55);
    dispatch.RegisterGameHandler(56, RecMsg_56);
    dispatch.RegisterGameHandler(57, RecMsg_57);
    dispatch.RegisterGameRawHandler(60, RecMsg_60);
    dispatch.RegisterGameRawHandler(61, RecMsg_61);
}

}  // namespace korvath

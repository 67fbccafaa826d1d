#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameStartCalls.h"
#include "client/net/senders/VideoLinkSenders.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoLink.h"
#include "client/video/VideoList.h"
#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"

#include <limits>

namespace korvath {
namespace {

constexpr int32_t kWar3 = 1;
constexpr int32_t kGameData = 1;
constexpr int32_t kSound = 2;
constexpr uint32_t kRepeatMs = 2000;
constexpr uint8_t kAskedFor = 1;

// Calls the library when one is installed; a missing one skips the call alone.
template <typename Call>
auto WithLibrary(const char* what, Call call) -> decltype(call(std::declval<VideoLibraryApi&>())) {
    if (VideoLibraryApi* library = VideoLibrary()) return call(*library);
    WriteLog(QStringLiteral("StartGameVideo: no replay library for %1").arg(QLatin1String(what)));
    return decltype(call(std::declval<VideoLibraryApi&>()))();
}

bool SameVideo(const VideoItem& entry, const VideoInfo& info) {
    return entry.gameType == info.gameType && entry.videoId == info.videoId && entry.ad1 == info.ad1 &&
           entry.ad2 == info.ad2 && entry.audioId == info.audioId;
}

// The entry of this video, appended when the run has none; 0 when the list is full.
int16_t EntryFor(const VideoInfo& info) {
    VideoListData& list = VideoList();
    for (int v = 1; v <= list.count(); ++v) {
        if (SameVideo(*list.vList.at(v), info)) return v;
    }
    if (list.count() == std::numeric_limits<int16_t>::max()) {
        WriteLog(QStringLiteral("StartGameVideo: the video list is full"));
        return 0;
    }
    VideoItem entry;
    entry.gameType = info.gameType;
    entry.videoId = info.videoId;
    entry.ad1 = info.ad1;
    entry.ad2 = info.ad2;
    entry.audioId = info.audioId;
    list.vList.append(entry);
    return list.count();
}

bool InAGameRoom() {
    const CatalogState& catalog = Catalog();
    if (catalog.CurGameId <= 0 || catalog.CurRoomId <= 0) return false;
    const int16_t game = FindGameIdx(catalog.CurGameId);
    return game >= 1 && game <= catalog.GameNum();
}

QString KindWord(uint8_t kind) {
    if (kind == 0) return QStringLiteral("直播");
    if (kind == 1) return QStringLiteral("录像");
    return QString();
}

}  // namespace

void StartGameVideo(int gameType, int16_t index) {
    if (VideoInfos().startVideo) {
        VideoInfos().startVideo(gameType, index);
        return;
    }
    const VideoInfo* listed = VideoInfos().VideoInfoList.at(index);
    if (!listed) return;
    const VideoInfo info = *listed;

    VideoListData& list = VideoList();
    if (list.count() == 0) {
        WithLibrary("KSW_AddVideoServer", [](VideoLibraryApi& l) { return l.KSW_AddVideoServer(kWar3, QByteArray(), 0); });
        WithLibrary("KSW_StartVideo", [](VideoLibraryApi& l) { return l.KSW_StartVideo(kWar3); });
    }
    const int16_t v = EntryFor(info);
    if (v < 1 || !InAGameRoom()) return;

    // A second double click, or one on the video being received, starts nothing.
    const uint32_t now = platform::TimeGetTime();
    const VideoItem& before = *list.vList.at(v);
    if (before.starttime != 0 && now - before.starttime < kRepeatMs) return;
    if (v == list.curVideoIdx) return;

    const int16_t audioId = before.audioId;
    const QByteArray title = platform::ToGbk(KindWord(info.kind) + QLatin1Char('*') + info.title);
    WithLibrary("KSW_ClearActiveVideo", [](VideoLibraryApi& l) { l.KSW_ClearActiveVideo(kWar3); });
    WithLibrary("KSW_CreateVideo", [&](VideoLibraryApi& l) { l.KSW_CreateVideo(kWar3, v, title, 1, 2, 124); });
    WithLibrary("KSW_CreateVideoDataEx", [&](VideoLibraryApi& l) { l.KSW_CreateVideoDataEx(kWar3, v, kSound, audioId); });
    WithLibrary("KSW_SetVideoPlayMode",
                [&](VideoLibraryApi& l) { l.KSW_SetVideoPlayMode(kWar3, v, kSound, audioId, info.kind != 0); });
    WithLibrary("KSW_AddActiveVideo", [&](VideoLibraryApi& l) { l.KSW_AddActiveVideo(kWar3, v); });
    const int32_t gameId = Catalog().CurGameId;
    list.offered = {v, gameId};
    StartGame(gameId, 0);

    // The game start may let events run; the entry is looked up again.
    VideoItem* entry = VideoList().vList.Write(v);
    if (!entry) return;
    entry->videoState = kAskedFor;
    entry->starttime = now != 0 ? now : 1;
    entry->videoStartDataIdx = WithLibrary(
        "KSW_GetVideoNextDataIndex", [&](VideoLibraryApi& l) { return l.KSW_GetVideoNextDataIndex(kWar3, v, kGameData, 0); });
    entry->audioStartIdx = WithLibrary("KSW_GetVideoNextDataIndex", [&](VideoLibraryApi& l) {
        return l.KSW_GetVideoNextDataIndex(kWar3, v, kSound, info.audioId);
    });
    const VideoItem request = *entry;

    ConnectUDP(GetContectIP(gameId, Catalog().CurRoom.get()), Deployment().videoPort);
    SendMsg_55(ShellMain().MyInfo.playerinfo.seat, request.gameType, request.videoId, request.videoStartDataIdx,
               request.ad1, request.ad2, request.audioId, request.audioStartIdx);
}

}  // namespace korvath

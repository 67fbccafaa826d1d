#include "VideoScene.h"

#include "client/app/ReplayLibrary.h"
#include "client/app/frmMain.h"
#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/iButton.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoList.h"
#include "client/video/frmVideoRoom.h"
#include "testkit/common/UserInput.h"
#include "testkit/war3/SampleWar3Folder.h"

#include <csignal>
#include <unistd.h>

namespace idlebench {
namespace {

// The room of the sample world's recorded games, and the recording of its
// "昨晚的决赛录像": a game of 9 s after 7 s of lobby and loading, with commentary.
constexpr int16_t kVideoRoom = 7;
constexpr int32_t kFinalVideoId = 6001;
// The first video of the run: its number in the replay library.
constexpr int16_t kVid = 1;
constexpr int32_t kWar3 = 1;
constexpr uint8_t kVideoDataFinished = 4;

korvath::frmVideoRoom* VideoRoomPage() {
    return qobject_cast<korvath::frmVideoRoom*>(korvath::ShellMain().CurPage.data());
}

// The final's position in the room's video list; 0 until the list shows it.
int16_t ListedFinal() {
    const korvath::VideoInfoState& infos = korvath::VideoInfos();
    for (int16_t i = 1; i <= infos.VideoInfoCount(); ++i)
        if (infos.VideoInfoList.at(i)->videoId == kFinalVideoId) return i;
    return 0;
}

bool War3Runs() { return korvath::Catalog().GameList.at(1)->runState != 0; }

}  // namespace

QList<SceneStep> StepsThroughAVideo(const QString& programFolder) {
    using namespace korvath;
    return {
        {"War3's folder", [] { return true; },
         [programFolder] {
             UserConfig().GameCfgList.Write(1)->gamepath =
                 testkit::MakeSampleWar3Folder(programFolder + QStringLiteral("/games/Warcraft III"));
         }},
        {"the video room", [] { return true; }, [] { StartRoomEntry(1, kVideoRoom); }},
        {"the video room listing the recorded final",
         [] { return InRoom() && Catalog().CurRoomId == kVideoRoom && VideoRoomPage() && ListedFinal() > 0; },
         [] { StartGameVideo(kWar3, ListedFinal()); }},
        {"War3 in the video", [] { return War3Runs() && Quillbay().KSW_GetCurLocalVideoId() == kVid; }, {}},
        {"the video played to its end",
         [] {
             const VideoItem* video = VideoList().vList.at(kVid);
             return Quillbay().KSW_GetCurLocalVideoId() == 0 && video && video->videoState == kVideoDataFinished;
         },
         // The user quits War3, which runs in a session of its own.
         [] {
             const int32_t group = GameStart().startedWar3.group;
             if (group > 0 && group != getpgrp()) killpg(group, SIGTERM);
         }},
        {"the client seeing War3 end", [] { return !War3Runs(); },
         [] { testkit::Click(VideoRoomPage()->btnBack); }},
        {"the main page after the room", [] { return !InRoom() && !VideoRoomPage(); }, {}},
    };
}

}  // namespace idlebench

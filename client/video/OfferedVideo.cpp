#include "client/video/OfferedVideo.h"

#include "client/support/ErrorLog.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoList.h"

#include <QString>

namespace korvath {
namespace {

constexpr int32_t kWar3 = 1;

void Withdraw() {
    OfferedVideo& offered = VideoList().offered;
    WriteLog(QStringLiteral("OfferedVideo: video %1 is no longer offered to War3").arg(offered.idx));
    offered = {};
    if (VideoLibraryApi* library = VideoLibrary()) library->KSW_ClearActiveVideo(kWar3);
}

}  // namespace

void WatchOfferedVideo() {
    OfferedVideo& offered = VideoList().offered;
    VideoLibraryApi* library = VideoLibrary();
    if (offered.idx == 0 || !library) return;
    if (library->KSW_GetCurLocalVideoId() == offered.idx) {
        offered.joined = true;
    } else if (offered.joined) {
        Withdraw();
    }
}

void OfferedGameEnded(int32_t gameId) {
    const OfferedVideo& offered = VideoList().offered;
    if (offered.idx != 0 && offered.gameId == gameId) Withdraw();
}

}  // namespace korvath

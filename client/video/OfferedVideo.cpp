#include "client/video/OfferedVideo.h"

#include "client/support/ErrorLog.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoList.h"

#include <QString>

namespace korvath {
namespace {

constexpr int32_t kOfferedVideoWar3 = 1;

}  // namespace

void OfferedGameEnded(int32_t gameId) {
    OfferedVideo& offered = VideoList().offered;
    if (offered.idx == 0 || offered.gameId != gameId) return;
    WriteLog(QStringLiteral("OfferedVideo: video %1 is no longer offered to War3").arg(offered.idx));
    offered = {};
    if (VideoLibraryApi* library = VideoLibrary()) library->KSW_ClearActiveVideo(kOfferedVideoWar3);
}

}  // namespace korvath

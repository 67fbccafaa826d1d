#include "client/video/VideoPageCalls.h"

namespace korvath {
namespace {

VideoPageCalls& VideoPageCallsInstalled() {
    static VideoPageCalls calls;
    return calls;
}

}  // namespace

void InstallVideoPageCalls(VideoPageCalls calls) { VideoPageCallsInstalled() = std::move(calls); }

const VideoPageCalls& VideoPages() { return VideoPageCallsInstalled(); }

}  // namespace korvath

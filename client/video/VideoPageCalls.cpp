#include "client/video/VideoPageCalls.h"

namespace korvath {
namespace {

VideoPageCalls& Installed() {
    static VideoPageCalls calls;
    return calls;
}

}  // namespace

void InstallVideoPageCalls(VideoPageCalls calls) { Installed() = std::move(calls); }

const VideoPageCalls& VideoPages() { return Installed(); }

}  // namespace korvath

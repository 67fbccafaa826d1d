#include "client/video/VideoLibrary.h"

namespace korvath {
namespace {

VideoLibraryApi*& VideoLibraryInstalled() {
    static VideoLibraryApi* library = nullptr;
    return library;
}

}  // namespace

void SetVideoLibrary(VideoLibraryApi* library) { VideoLibraryInstalled() = library; }

VideoLibraryApi* VideoLibrary() { return VideoLibraryInstalled(); }

}  // namespace korvath

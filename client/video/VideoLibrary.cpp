#include "client/video/VideoLibrary.h"

namespace korvath {
namespace {

VideoLibraryApi*& Installed() {
    static VideoLibraryApi* library = nullptr;
    return library;
}

}  // namespace

void SetVideoLibrary(VideoLibraryApi* library) { Installed() = library; }

VideoLibraryApi* VideoLibrary() { return Installed(); }

}  // namespace korvath

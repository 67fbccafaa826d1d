#pragma once

#include <QByteArray>
#include <cstdint>

namespace korvath {

// What the video code calls of the replay library libQuillbay.so: the
// replay service, the videos it offers to War3 and their data. Texts are the
// GBK bytes the library takes. The main window's binding implements it; a
// test installs a fake.
class VideoLibraryApi {
public:
    virtual ~VideoLibraryApi() = default;

    virtual int32_t KSW_AddVideoServer(int32_t gameType, const QByteArray& address, int32_t reserved) = 0;
    virtual int32_t KSW_StartVideo(int32_t gameType) = 0;
    virtual void KSW_ClearActiveVideo(int32_t gameType) = 0;
    virtual void KSW_CreateVideo(int32_t gameType, int32_t vid, const QByteArray& title, int32_t a, int32_t b,
                                 int32_t c) = 0;
    virtual void KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) = 0;
    virtual void KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId,
                                      bool isReplay) = 0;
    virtual void KSW_AddActiveVideo(int32_t gameType, int32_t vid) = 0;
    virtual int32_t KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) = 0;
    virtual int32_t KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size,
                                        int32_t vdt, int32_t exDataId) = 0;
    virtual void KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) = 0;
};

// The library the video code calls; none until the main window installs its
// binding. Without one every call is skipped with a log line, as a call into
// a missing library fails alone.
void SetVideoLibrary(VideoLibraryApi* library);
VideoLibraryApi* VideoLibrary();

}  // namespace korvath

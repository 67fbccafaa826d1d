#pragma once

#include "client/catalog/pingapi/ReplayPingApi.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/VideoLibrary.h"

#include <QString>
#include <cstdint>
#include <deque>

namespace korvath {

// What the client calls of the replay library libQuillbay.so. The main
// window loads it once by its absolute path in the program folder; every
// later call goes to that copy.
class ReplayLibraryApi : public ReplayPingApi {
public:
    // Loads the library file; false, with LastError, when it cannot.
    virtual bool Load(const QString& absolutePath) = 0;
    virtual QString LastError() const = 0;

    virtual void* KSW_Initialize() = 0;
    virtual int32_t KSW_Destroy() = 0;
    virtual void KSW_ClearActiveVideo(int32_t gameType) = 0;
    virtual int32_t KSW_EndVideo(int32_t gameType) = 0;
    // With vdt 2: the next pack of the local commentary into `buffer` (4097
    // bytes at least) and its length into `length`.
    virtual int32_t KSW_GetVideoData(int32_t vdt, int32_t* gameType, int32_t* videoId, int32_t* extraId,
                                     uint8_t* buffer, int32_t* length) = 0;
    // With room 0: ends the commentary recording once its upload is done.
    virtual void KSW_StopSoundRecord(uint8_t room) = 0;
};

// The binding of the real file. A call before a successful Load does nothing
// and returns 0, as the library itself does before KSW_Initialize. The file
// is never unloaded: calls made while the program ends still find it, and
// what the library keeps stays reachable.
class QuillbayLibrary final : public ReplayLibraryApi,
                              public RoomVoiceLibraryApi,
                              public VideoLibraryApi {
public:
    static QString FileName() { return QStringLiteral("libQuillbay.so"); }

    QuillbayLibrary() = default;
    QuillbayLibrary(const QuillbayLibrary&) = delete;
    QuillbayLibrary& operator=(const QuillbayLibrary&) = delete;

    bool Load(const QString& absolutePath) override;
    QString LastError() const override { return lastError_; }
    bool IsLoaded() const { return handle_ != nullptr; }

    void* KSW_Initialize() override;
    int32_t KSW_Destroy() override;
    void KSW_ClearActiveVideo(int32_t gameType) override;
    int32_t KSW_EndVideo(int32_t gameType) override;
    int32_t KSW_GetVideoData(int32_t vdt, int32_t* gameType, int32_t* videoId, int32_t* extraId, uint8_t* buffer,
                             int32_t* length) override;
    int32_t KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback, void* context,
                         bool block, int32_t timeOut) override;
    // The vid of the video the local War3 has joined; 0 when none.
    int32_t KSW_GetCurLocalVideoId();
    void KSW_StartSoundRecord(uint8_t room) override;
    void KSW_StopSoundRecord(uint8_t room) override;
    void KSW_StartSoundPlay(uint8_t room) override;
    void KSW_StopSoundPlay(uint8_t room) override;
    int32_t KSW_GetSoundData_Room(uint8_t* buffer, int32_t* length) override;
    int32_t KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t reserved) override;
    // The replay speed of the video being watched: normal, one step faster,
    // one step slower.
    void KSW_SpeedDefault(int32_t gameType, int16_t flag);
    void KSW_SpeedUp(int32_t gameType, int16_t flag);
    void KSW_SpeedDown(int32_t gameType, int16_t flag);
    int32_t KSW_AddVideoServer(int32_t gameType, const QByteArray& address, int32_t reserved) override;
    int32_t KSW_StartVideo(int32_t gameType) override;
    void KSW_CreateVideo(int32_t gameType, int32_t vid, const QByteArray& title, int32_t a, int32_t b,
                         int32_t c) override;
    void KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override;
    void KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId, bool isReplay) override;
    void KSW_AddActiveVideo(int32_t gameType, int32_t vid) override;
    int32_t KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override;
    int32_t KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size, int32_t vdt,
                                int32_t exDataId) override;
    void KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override;

private:
    void CallWithRoom(const char* name, uint8_t room);
    void CallWithSpeed(const char* name, int32_t gameType, int16_t flag);
    struct Target {
        PingResultCallback onResult;
        void* context;
    };
    void* Function(const char* name);

    void* handle_ = nullptr;
    QString lastError_;
    // The ping receivers handed to the library; it keeps their addresses
    // until it is destroyed, so they live as long as the binding.
    std::deque<Target> targets_;
};

// The process's one binding.
QuillbayLibrary& Quillbay();

}  // namespace korvath

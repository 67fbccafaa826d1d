#include "replay/app/Exports.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/ping/Ping.h"
#include "replay/service/GameServer.h"
#include "replay/support/Library.h"
#include "replay/voice/RoomApp.h"

#include <exception>

using quillbay::GameServer;
using quillbay::Library;
using quillbay::LibraryLock;
using quillbay::LogLine;
using quillbay::ReplayVoiceApp;

namespace {

constexpr int32_t kNoService = 256;

// No exception leaves an exported function: it is logged and the function
// gives its fallback result.
template <typename Result, typename Body>
Result Guarded(const char* name, Result fallback, Body&& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        LogLine("%s  Quillbay:  err = %s", name, error.what());
    } catch (...) {
        LogLine("%s  Quillbay:  err = unknown", name);
    }
    return fallback;
}

ReplayVoiceApp* App() { return Library().app; }

GameServer* ServiceAt(int32_t gameType)
{
    ReplayVoiceApp* app = App();
    return app == nullptr ? nullptr : app->Service(gameType);
}

// Runs `op` on the service at gameType, under the library lock.
template <typename Op>
void WithService(const char* name, int32_t gameType, Op&& op)
{
    Guarded(name, 0, [&] {
        std::lock_guard guard(LibraryLock());
        if (GameServer* service = ServiceAt(gameType)) op(*service);
        return 0;
    });
}

}  // namespace

extern "C" {

void* KSW_Initialize()
{
    return Guarded<void*>("KSW_Initialize", nullptr, [] {
        std::lock_guard guard(LibraryLock());
        return static_cast<void*>(ReplayVoiceApp::Initialize());
    });
}

void KSW_SetProjectPath(const char* path)
{
    Guarded("KSW_SetProjectPath", 0, [&] {
        std::lock_guard guard(LibraryLock());
        if (App() != nullptr && path != nullptr) App()->SetProjectPath(path);
        return 0;
    });
}

int32_t KSW_Destroy()
{
    return Guarded("KSW_Destroy", 0, [] { return ReplayVoiceApp::Destroy(); });
}

int32_t KSW_AddVideoServer(int32_t gameType, const char*, int32_t)
{
    return Guarded("KSW_AddVideoServer", 0, [&] {
        std::lock_guard guard(LibraryLock());
        return App() == nullptr ? 0 : App()->AddVideoServer(gameType);
    });
}

void KSW_SetGamePath(int32_t gameType, const char* path)
{
    if (path == nullptr) return;
    WithService("KSW_SetGamePath", gameType, [&](GameServer& service) { service.SetGamePath(path); });
}

void KSW_SetServerRange(int32_t gameType, int32_t mode, const char* host)
{
    WithService("KSW_SetServerRange", gameType,
                [&](GameServer& service) { service.SetServerRange(mode, host == nullptr ? "" : host); });
}

int32_t KSW_GetVideoList(int32_t gameType, VideoListRecord** out)
{
    int32_t count = 0;
    WithService("KSW_GetVideoList", gameType, [&](GameServer& service) { count = service.GetVideoList(out); });
    return count;
}

void KSW_ReleaseVideoList(VideoListRecord* list) { delete[] list; }

void KSW_ClearActiveVideo(int32_t gameType)
{
    WithService("KSW_ClearActiveVideo", gameType, [](GameServer& service) { service.ClearActiveVideo(); });
}

void KSW_AddActiveVideo(int32_t gameType, int32_t vid)
{
    WithService("KSW_AddActiveVideo", gameType, [&](GameServer& service) { service.AddActiveVideo(vid); });
}

int32_t KSW_StartVideo(int32_t gameType)
{
    return Guarded("KSW_StartVideo", 0, [&] {
        std::lock_guard guard(LibraryLock());
        if (App() == nullptr) return 0;
        GameServer* service = ServiceAt(gameType);
        if (service == nullptr) return kNoService;
        if (service->State() == GameServer::kReady) service->StartServer();
        return 0;
    });
}

int32_t KSW_EndVideo(int32_t gameType)
{
    // Not under the library lock: ending waits for the service thread, whose
    // passes take it.
    return Guarded("KSW_EndVideo", 0, [&] {
        if (App() == nullptr) return 0;
        GameServer* service = ServiceAt(gameType);
        return service == nullptr ? kNoService : service->EndVideo();
    });
}

int32_t KSW_GetCurLocalVideoId()
{
    return Guarded("KSW_GetCurLocalVideoId", 0, [] {
        std::lock_guard guard(LibraryLock());
        return App() == nullptr ? 0 : App()->CurLocalVideoId();
    });
}

void KSW_CreateVideo(int32_t gameType, int32_t vid, const char* title, int32_t a, int32_t b, int32_t c)
{
    WithService("KSW_CreateVideo", gameType, [&](GameServer& service) { service.CreateVideo(vid, title, a, b, c); });
}

void KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId)
{
    WithService("KSW_CreateVideoDataEx", gameType,
                [&](GameServer& service) { service.CreateVideoDataEx(vid, vdt, exDataId); });
}

int32_t KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size, int32_t vdt,
                            int32_t exDataId)
{
    return Guarded("KSW_AppendVideoData", 0, [&] {
        std::lock_guard guard(LibraryLock());
        // Written also when no service answers.
        LogLine("Append Data interface:gType=%d videoId=%d buf=%p size=%d vdt=%d exDataId=%d", gameType, vid,
                static_cast<const void*>(buf), size, vdt, exDataId);
        if (GameServer* service = ServiceAt(gameType)) service->AppendVideoData(vid, vdt, exDataId, buf, size);
        return 0;
    });
}

void KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId)
{
    Guarded("KSW_AppendVideoDataFinished", 0, [&] {
        std::lock_guard guard(LibraryLock());
        LogLine("设置视频数据追回完毕:gType=%d vid=%d vdt=%d exDataId=%d", gameType, vid, vdt, exDataId);
        if (GameServer* service = ServiceAt(gameType)) service->AppendVideoDataFinished(vid, vdt, exDataId);
        return 0;
    });
}

int32_t KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId)
{
    int32_t index = 0;
    WithService("KSW_GetVideoNextDataIndex", gameType,
                [&](GameServer& service) { index = service.GetVideoNextDataIndex(vid, vdt, exDataId); });
    return index;
}

void KSW_SpeedUp(int32_t gameType, int16_t flag)
{
    WithService("KSW_SpeedUp", gameType, [&](GameServer& service) { service.SpeedUp(flag); });
}

void KSW_SpeedDown(int32_t gameType, int16_t flag)
{
    WithService("KSW_SpeedDown", gameType, [&](GameServer& service) { service.SpeedDown(flag); });
}

void KSW_SpeedDefault(int32_t gameType, int16_t flag)
{
    WithService("KSW_SpeedDefault", gameType, [&](GameServer& service) { service.SpeedDefault(flag); });
}

float KSW_GetSpeed(int32_t gameType, int16_t flag)
{
    return Guarded("KSW_GetSpeed", 1.0f, [&] {
        std::lock_guard guard(LibraryLock());
        if (App() == nullptr) return 0.0f;
        GameServer* service = ServiceAt(gameType);
        return service == nullptr ? 1.0f : service->GetSpeed(flag);
    });
}

void KSW_Pause(int32_t gameType, int16_t flag)
{
    WithService("KSW_Pause", gameType, [&](GameServer& service) { service.Pause(flag); });
}

void KSW_Continue(int32_t gameType, int16_t flag)
{
    WithService("KSW_Continue", gameType, [&](GameServer& service) { service.Continue(flag); });
}

void KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId, uint8_t isReplay)
{
    WithService("KSW_SetVideoPlayMode", gameType,
                [&](GameServer& service) { service.SetVideoPlayMode(vid, vdt, exDataId, isReplay != 0); });
}

int32_t KSW_GetVideoData(int32_t vdt, int32_t* outGameType, int32_t* outVid, int32_t* outExDataId, uint8_t* buf,
                         int32_t* outLen)
{
    return Guarded("KSW_GetVideoData", 1, [&] {
        std::lock_guard guard(LibraryLock());
        if (App() == nullptr) return 1;
        return App()->GetVideoData(vdt, outGameType, outVid, outExDataId, buf, outLen);
    });
}

// The four voice switches: room non-zero means room voice, 0 the commentary.
#define QUILLBAY_VOICE_SWITCH(name, method)                   \
    void name(uint8_t room)                                   \
    {                                                         \
        Guarded(#name, 0, [&] {                               \
            std::lock_guard guard(LibraryLock());             \
            if (App() != nullptr) App()->method(room != 0);   \
            return 0;                                         \
        });                                                   \
    }

QUILLBAY_VOICE_SWITCH(KSW_StartSoundRecord, StartSoundRecord)
QUILLBAY_VOICE_SWITCH(KSW_StopSoundRecord, StopSoundRecord)
QUILLBAY_VOICE_SWITCH(KSW_StartSoundPlay, StartSoundPlay)
QUILLBAY_VOICE_SWITCH(KSW_StopSoundPlay, StopSoundPlay)

#undef QUILLBAY_VOICE_SWITCH

void KSW_InsertPicture(int32_t gameType, int32_t vid, int32_t exDataId, const uint8_t* data, int32_t len)
{
    WithService("KSW_InsertPicture", gameType, [&](GameServer& service) {
        if (quillbay::SoundPackContainer* sound = service.FindSound(exDataId, vid)) sound->InsertPicture(data, len);
    });
}

int32_t KSW_GetPicture(const PictureEntry** out)
{
    return Guarded("KSW_GetPicture", 0, [&] {
        std::lock_guard guard(LibraryLock());
        return App() == nullptr ? 0 : App()->GetPicture(out);
    });
}

int32_t KSW_AppendSoundData_Room(const uint8_t* buf, int32_t size, int32_t)
{
    return Guarded("KSW_AppendSoundData_Room", 0, [&] {
        std::lock_guard guard(LibraryLock());
        LogLine("AppendSoundData_Room interface buf=%p size=%d", static_cast<const void*>(buf), size);
        if (quillbay::RoomApp* roomApp = Library().roomApp) {
            LogLine("AppendSoundData_Room begin buf=%p size=%d", static_cast<const void*>(buf), size);
            roomApp->AppendIncoming(buf, size);
        }
        return 0;
    });
}

int32_t KSW_GetSoundData_Room(uint8_t* buf, int32_t* outLen)
{
    return Guarded("KSW_GetSoundData_Room", 0, [&] {
        std::lock_guard guard(LibraryLock());
        quillbay::RoomApp* roomApp = Library().roomApp;
        return roomApp == nullptr ? 0 : roomApp->GetSoundData(buf, outLen);
    });
}

// A measurement without a target runs on the caller's thread for up to its
// timeout; the library lock is held only to find the ping service, so the
// service thread's passes go on meanwhile.
int32_t KSW_PingHost(const char* ip, int32_t datasize, void* hwnd, uint8_t block, int32_t timeOut)
{
    return Guarded("KSW_PingHost", 0, [&] {
        quillbay::Ping* ping = nullptr;
        {
            std::lock_guard guard(LibraryLock());
            if (App() == nullptr) return 0;
            ping = Library().ping;
        }
        if (ping == nullptr) return -1;
        return ping->PingHost(ip, datasize, static_cast<const KSW_PingTarget*>(hwnd), block != 0, timeOut);
    });
}

int32_t KSW_GetPingTime(const char* ip)
{
    return Guarded("KSW_GetPingTime", 0, [&] {
        std::lock_guard guard(LibraryLock());
        if (App() == nullptr) return 0;
        quillbay::Ping* ping = Library().ping;
        return ping == nullptr ? -1 : ping->GetPingTime(ip);
    });
}

}  // extern "C"

#include "client/app/ReplayLibrary.h"

#include "client/shellmain/LibrarySymbol.h"
#include "replay/ping/PingTarget.h"

#include <algorithm>
#include <dlfcn.h>

namespace korvath {

static_assert(sizeof(KSW_PingTarget) == sizeof(void (*)()) + sizeof(void*),
              "the binding hands the library its own receiver layout");

bool QuillbayLibrary::Load(const QString& absolutePath) {
    if (handle_) return true;
    handle_ = dlopen(absolutePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        lastError_ = QStringLiteral("\"%1\" cannot be loaded: %2").arg(absolutePath, QString::fromLocal8Bit(reason));
        return false;
    }
    lastError_.clear();
    return true;
}

void* QuillbayLibrary::Function(const char* name) {
    if (!handle_) {
        lastError_ = QStringLiteral("%1: %2 is not loaded").arg(QLatin1String(name), FileName());
        return nullptr;
    }
    return LibrarySymbol(handle_, name, FileName(), lastError_);
}

void* QuillbayLibrary::KSW_Initialize() {
    auto* call = reinterpret_cast<void* (*)()>(Function("KSW_Initialize"));
    return call ? call() : nullptr;
}

int32_t QuillbayLibrary::KSW_Destroy() {
    auto* call = reinterpret_cast<int32_t (*)()>(Function("KSW_Destroy"));
    return call ? call() : 0;
}

void QuillbayLibrary::KSW_ClearActiveVideo(int32_t gameType) {
    if (auto* call = reinterpret_cast<void (*)(int32_t)>(Function("KSW_ClearActiveVideo"))) call(gameType);
}

int32_t QuillbayLibrary::KSW_EndVideo(int32_t gameType) {
    auto* call = reinterpret_cast<int32_t (*)(int32_t)>(Function("KSW_EndVideo"));
    return call ? call(gameType) : 0;
}

int32_t QuillbayLibrary::KSW_GetVideoData(int32_t vdt, int32_t* gameType, int32_t* videoId, int32_t* extraId,
                                          uint8_t* buffer, int32_t* length) {
    using Call = int32_t (*)(int32_t, int32_t*, int32_t*, int32_t*, uint8_t*, int32_t*);
    auto* call = reinterpret_cast<Call>(Function("KSW_GetVideoData"));
    return call ? call(vdt, gameType, videoId, extraId, buffer, length) : 0;
}

int32_t QuillbayLibrary::KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback,
                                      void* context, bool block, int32_t timeOut) {
    using Call = int32_t (*)(const char*, int32_t, void*, uint8_t, int32_t);
    auto* call = reinterpret_cast<Call>(Function("KSW_PingHost"));
    if (!call) return 0;
    void* receiver = nullptr;
    if (callback) {
        auto found = std::find_if(targets_.begin(), targets_.end(), [&](const Target& target) {
            return target.onResult == callback && target.context == context;
        });
        if (found == targets_.end()) found = targets_.insert(targets_.end(), Target{callback, context});
        receiver = &*found;
    }
    return call(ip.constData(), datasize, receiver, block ? 0xFF : 0, timeOut);
}

QuillbayLibrary& Quillbay() {
    static QuillbayLibrary library;
    return library;
}

void QuillbayLibrary::CallWithRoom(const char* name, uint8_t room) {
    if (auto* call = reinterpret_cast<void (*)(uint8_t)>(Function(name))) call(room);
}

int32_t QuillbayLibrary::KSW_GetCurLocalVideoId() {
    auto* call = reinterpret_cast<int32_t (*)()>(Function("KSW_GetCurLocalVideoId"));
    return call ? call() : 0;
}

void QuillbayLibrary::KSW_StartSoundRecord(uint8_t room) { CallWithRoom("KSW_StartSoundRecord", room); }
void QuillbayLibrary::KSW_StopSoundRecord(uint8_t room) { CallWithRoom("KSW_StopSoundRecord", room); }
void QuillbayLibrary::KSW_StartSoundPlay(uint8_t room) { CallWithRoom("KSW_StartSoundPlay", room); }
void QuillbayLibrary::KSW_StopSoundPlay(uint8_t room) { CallWithRoom("KSW_StopSoundPlay", room); }

int32_t QuillbayLibrary::KSW_GetSoundData_Room(uint8_t* buffer, int32_t* length) {
    auto* call = reinterpret_cast<int32_t (*)(uint8_t*, int32_t*)>(Function("KSW_GetSoundData_Room"));
    return call ? call(buffer, length) : 0;
}

int32_t QuillbayLibrary::KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t reserved) {
    auto* call = reinterpret_cast<int32_t (*)(const uint8_t*, int32_t, int32_t)>(Function("KSW_AppendSoundData_Room"));
    return call ? call(buffer, size, reserved) : 0;
}

void QuillbayLibrary::CallWithSpeed(const char* name, int32_t gameType, int16_t flag) {
    if (auto* call = reinterpret_cast<void (*)(int32_t, int16_t)>(Function(name))) call(gameType, flag);
}

void QuillbayLibrary::KSW_SpeedDefault(int32_t gameType, int16_t flag) { CallWithSpeed("KSW_SpeedDefault", gameType, flag); }
void QuillbayLibrary::KSW_SpeedUp(int32_t gameType, int16_t flag) { CallWithSpeed("KSW_SpeedUp", gameType, flag); }
void QuillbayLibrary::KSW_SpeedDown(int32_t gameType, int16_t flag) { CallWithSpeed("KSW_SpeedDown", gameType, flag); }

int32_t QuillbayLibrary::KSW_AddVideoServer(int32_t gameType, const QByteArray& address, int32_t reserved) {
    auto* call = reinterpret_cast<int32_t (*)(int32_t, const char*, int32_t)>(Function("KSW_AddVideoServer"));
    return call ? call(gameType, address.constData(), reserved) : 0;
}

int32_t QuillbayLibrary::KSW_StartVideo(int32_t gameType) {
    auto* call = reinterpret_cast<int32_t (*)(int32_t)>(Function("KSW_StartVideo"));
    return call ? call(gameType) : 0;
}

void QuillbayLibrary::KSW_CreateVideo(int32_t gameType, int32_t vid, const QByteArray& title, int32_t a, int32_t b,
                                      int32_t c) {
    using Call = void (*)(int32_t, int32_t, const char*, int32_t, int32_t, int32_t);
    if (auto* call = reinterpret_cast<Call>(Function("KSW_CreateVideo"))) call(gameType, vid, title.constData(), a, b, c);
}

void QuillbayLibrary::KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) {
    using Call = void (*)(int32_t, int32_t, int32_t, int32_t);
    if (auto* call = reinterpret_cast<Call>(Function("KSW_CreateVideoDataEx"))) call(gameType, vid, vdt, exDataId);
}

void QuillbayLibrary::KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId,
                                           bool isReplay) {
    using Call = void (*)(int32_t, int32_t, int32_t, int32_t, uint8_t);
    if (auto* call = reinterpret_cast<Call>(Function("KSW_SetVideoPlayMode")))
        call(gameType, vid, vdt, exDataId, isReplay ? 1 : 0);
}

void QuillbayLibrary::KSW_AddActiveVideo(int32_t gameType, int32_t vid) {
    if (auto* call = reinterpret_cast<void (*)(int32_t, int32_t)>(Function("KSW_AddActiveVideo"))) call(gameType, vid);
}

int32_t QuillbayLibrary::KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) {
    using Call = int32_t (*)(int32_t, int32_t, int32_t, int32_t);
    auto* call = reinterpret_cast<Call>(Function("KSW_GetVideoNextDataIndex"));
    return call ? call(gameType, vid, vdt, exDataId) : 0;
}

int32_t QuillbayLibrary::KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size,
                                             int32_t vdt, int32_t exDataId) {
    using Call = int32_t (*)(int32_t, int32_t, const uint8_t*, int32_t, int32_t, int32_t);
    auto* call = reinterpret_cast<Call>(Function("KSW_AppendVideoData"));
    return call ? call(gameType, vid, buf, size, vdt, exDataId) : 0;
}

void QuillbayLibrary::KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) {
    using Call = void (*)(int32_t, int32_t, int32_t, int32_t);
    if (auto* call = reinterpret_cast<Call>(Function("KSW_AppendVideoDataFinished"))) call(gameType, vid, vdt, exDataId);
}

}  // namespace korvath

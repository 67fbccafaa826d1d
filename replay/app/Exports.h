#pragma once

#include "replay/pack/PictureEntry.h"
#include "replay/ping/PingTarget.h"
#include "replay/service/VideoListRecord.h"

#include <cstdint>

// The exported functions of libQuillbay.so, the library's whole surface. The
// client calls them from its window thread. Texts are zero-terminated GBK.
extern "C" {

void* KSW_Initialize();
void KSW_SetProjectPath(const char* path);
int32_t KSW_Destroy();
int32_t KSW_AddVideoServer(int32_t gameType, const char* address, int32_t reserved);
void KSW_SetGamePath(int32_t gameType, const char* path);
void KSW_SetServerRange(int32_t gameType, int32_t mode, const char* host);
int32_t KSW_GetVideoList(int32_t gameType, VideoListRecord** out);
void KSW_ReleaseVideoList(VideoListRecord* list);
void KSW_ClearActiveVideo(int32_t gameType);
void KSW_AddActiveVideo(int32_t gameType, int32_t vid);
int32_t KSW_StartVideo(int32_t gameType);
int32_t KSW_EndVideo(int32_t gameType);
int32_t KSW_GetCurLocalVideoId();
void KSW_CreateVideo(int32_t gameType, int32_t vid, const char* title, int32_t a, int32_t b, int32_t c);
void KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId);
int32_t KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size, int32_t vdt,
                            int32_t exDataId);
void KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId);
int32_t KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId);
void KSW_SpeedUp(int32_t gameType, int16_t flag);
void KSW_SpeedDown(int32_t gameType, int16_t flag);
void KSW_SpeedDefault(int32_t gameType, int16_t flag);
float KSW_GetSpeed(int32_t gameType, int16_t flag);
void KSW_Pause(int32_t gameType, int16_t flag);
void KSW_Continue(int32_t gameType, int16_t flag);
void KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId, uint8_t isReplay);
// buf holds 65541 bytes, the largest pack the library hands out.
int32_t KSW_GetVideoData(int32_t vdt, int32_t* outGameType, int32_t* outVid, int32_t* outExDataId, uint8_t* buf,
                         int32_t* outLen);
void KSW_StartSoundRecord(uint8_t room);
void KSW_StopSoundRecord(uint8_t room);
void KSW_StartSoundPlay(uint8_t room);
void KSW_StopSoundPlay(uint8_t room);
void KSW_InsertPicture(int32_t gameType, int32_t vid, int32_t exDataId, const uint8_t* data, int32_t len);
int32_t KSW_GetPicture(const PictureEntry** out);
int32_t KSW_AppendSoundData_Room(const uint8_t* buf, int32_t size, int32_t reserved);
// buf holds 65541 bytes.
int32_t KSW_GetSoundData_Room(uint8_t* buf, int32_t* outLen);
// hwnd: a KSW_PingTarget (see PingTarget.h) for a queued measurement, or null
// to measure on the caller's thread.
int32_t KSW_PingHost(const char* ip, int32_t datasize, void* hwnd, uint8_t block, int32_t timeOut);
int32_t KSW_GetPingTime(const char* ip);

}

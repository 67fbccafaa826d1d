#pragma once

#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// One game of the room's video list as the server sends it.
struct VideoInfo {
    int32_t videoId = 0;
    uint8_t videoKind = 0;  // 0 live game, 1 recorded game
    QString videoTitle;
    int16_t videoMapId = 0;
    int32_t videoPlayers = 0;
    int32_t videoStart = 0;  // server seconds
    int32_t videoEnd = 0;
};

// The server's video list of the current room and the request it answers.
struct VideoInfoState {
    OneBasedArray<VideoInfo> VideoInfoList;
    int16_t VideoListRoomId = 0;
    uint8_t VideoListKind = 0;
    // Starts watching; the video room installs it.
    std::function<void(int gameType, int16_t index)> startVideo;
    int16_t VideoInfoCount() const { return static_cast<int16_t>(VideoInfoList.count()); }
};

// The one instance; tests reset it with `VideoInfos() = {}`.
VideoInfoState& VideoInfos();

// A duration as the lists show it: "--" below 0, seconds, minutes, or hours and minutes.
QString GetTotletime(int32_t secs);

// Starts watching entry `index`; without a video room installed the request is logged.
void StartGameVideo(int gameType, int16_t index);

}  // namespace korvath

#pragma once

#include "client/support/CallTable.h"
#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// One game of the room's video list (message 57), fields in wire order.
struct VideoInfo {
    int16_t gameType = 0;
    int32_t videoId = 0;
    int32_t ad1 = 0;
    int32_t ad2 = 0;
    uint8_t kind = 0;  // 0 live game, 1 recorded game
    QString title;
    int16_t audioId = 0;
    uint8_t extra1 = 0;
    int16_t extra2 = 0;
    int16_t mapId = 0;
    uint8_t shownNumber = 0;
    int32_t beginTime = 0;  // server seconds
    int32_t endTime = 0;
};

// The server's video list of the current room and the request it answers.
struct VideoInfoState {
    OneBasedArray<VideoInfo> VideoInfoList;
    int16_t VideoListRoomId = 0;
    uint8_t VideoListKind = 0;  // 0 live, 1 recorded, 2 all
    // Replaces StartGameVideo for a test; empty: the video start.
    std::function<void(int gameType, int16_t index)> startVideo;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"startVideo", &VideoInfoState::startVideo}};
    }
    int16_t VideoInfoCount() const { return static_cast<int16_t>(VideoInfoList.count()); }
};

// The one instance; tests reset it with `VideoInfos() = {}`.
VideoInfoState& VideoInfos();
KORVATH_CALL_RECORD(VideoInfoState, VideoInfos);

// A duration as the lists show it: "--" below 0, seconds, minutes, or hours and minutes.
QString GetTotletime(int32_t secs);

// Starts watching entry `index` (1 … VideoInfoCount) of the list: the replay
// library offers it to War3, War3 starts and the server is asked for its
// data. gameType is not read.
void StartGameVideo(int gameType, int16_t index);

}  // namespace korvath

#pragma once

#include "client/support/OneBasedArray.h"

#include <cstdint>

namespace korvath {

// One video started in this run. Its index in `VideoList().vList` is the
// video number (vid) the replay library knows it by.
struct VideoItem {
    // The five identity numbers, copied from the server's list entry.
    int16_t gameType = 0;
    int32_t videoId = 0;
    uint32_t starttime = 0;  // tick of the last start; 0 before the first
    int32_t ad1 = 0;
    int32_t ad2 = 0;
    uint8_t videoState = 0;  // 0 new, 1 asked for, 2 being received, 4 finished
    int32_t videoStartDataIdx = 0;  // game-data packs held at the last request
    int32_t videoEndCode = 0;       // 0: the game data is complete
    int16_t audioId = 0;
    uint8_t audioState = 0;  // 0 new, 2 being received, 4 finished
    int32_t audioStartIdx = 0;  // sound packs held at the last request
    int32_t audioEndCode = 0;
    uint8_t recordState = 0;  // commentary: 1 asked for, 2 uploading, 3 upload finished
};

// The video offered to War3 as a LAN game, until the game started to watch
// it has ended.
struct OfferedVideo {
    int16_t idx = 0;     // its entry; 0 none offered
    int32_t gameId = 0;  // the game started to watch it
};

// The videos watched or recorded in this run: entries are appended and never
// removed, so a video picked again keeps its entry and its library number.
struct VideoListData {
    OneBasedArray<VideoItem> vList;
    int16_t curVideoIdx = 0;  // entry whose game data is received; 0 none
    int16_t curAudioIdx = 0;  // entry whose commentary is received; 0 none
    int16_t recordIdx = 0;    // entry whose commentary is uploaded; 0 none
    OfferedVideo offered;
    int16_t count() const { return static_cast<int16_t>(vList.count()); }
};

// The one list; tests reset it with `VideoList() = {}`.
VideoListData& VideoList();

}  // namespace korvath

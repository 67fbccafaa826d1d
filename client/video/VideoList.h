#pragma once

#include "client/support/OneBasedArray.h"

#include <cstdint>

namespace korvath {

// One video the client watches or records.
struct VideoListItem {
    int32_t videoId = 0;
    int32_t startTime = 0;
    int32_t value1 = 0;  // the two further numbers of the server's video list
    int32_t value2 = 0;
    int16_t audioId = 0;
    uint8_t recordState = 0;  // 1 requested, 2 uploading, 3 upload finished
};

// The local video list: entries 1 … count; an empty list means the client
// watches and records nothing.
struct VideoListData {
    OneBasedArray<VideoListItem> items;
    int16_t curIdx = 0;
    int16_t curAudioIdx = 0;
    int16_t recordIdx = 0;  // the entry whose commentary is uploaded; 0 none
    int16_t count() const { return static_cast<int16_t>(items.count()); }
};

// The one list; tests reset it with `VideoList() = {}`.
VideoListData& VideoList();

}  // namespace korvath

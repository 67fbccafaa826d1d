#pragma once

#include <QString>
#include <cstdint>

namespace launcher {

// One address a request can go to: an update-service mirror, a per-game
// source or a patch source.
struct MirrorEntry {
    static constexpr uint8_t kUntried = 0;
    static constexpr uint8_t kBusy = 1;  // a request to it is open
    static constexpr uint8_t kFailed = 2;
    static constexpr uint8_t kAnswered = 3;  // its last request succeeded

    QString Url;  // base URL, or the full file URL of a patch source
    uint8_t State = kUntried;
};

}  // namespace launcher

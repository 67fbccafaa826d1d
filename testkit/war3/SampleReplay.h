#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// One pack of a recorded game: its time in ms and the host's packet.
struct RecordedPack {
    uint32_t time = 0;
    std::vector<uint8_t> payload;
};

// A made-up recording of a LAN game as the platform streams it: the game
// information and the lobby (join acceptance, slots, map check, countdown),
// the loading (another player loaded, the first actions), then one action
// packet every actionIntervalMs until gameMs after the start.
struct SampleReplayOptions {
    uint32_t startTime = 1000;
    uint8_t playerNumber = 2;
    uint32_t gameMs = 10000;
    uint32_t actionIntervalMs = 100;
    std::string hostGameName = "recorded game";
    uint16_t hostPort = 6112;
};

std::vector<RecordedPack> SampleReplay(const SampleReplayOptions& options);

// The times of the sample's lobby and loading packs after the start.
namespace sample {
constexpr uint32_t kJoinAcceptAt = 10;
constexpr uint32_t kMapCheckAt = 30;
constexpr uint32_t kCountdownStartAt = 1000;
constexpr uint32_t kCountdownEndAt = 6000;
constexpr uint32_t kPlayerLoadedAt = 6500;
constexpr uint32_t kFirstActionsAt = 7000;
}  // namespace sample

// The packs as a pack stream: per pack u16 size, u32 time, then the payload.
std::vector<uint8_t> PackStream(const std::vector<RecordedPack>& packs);

}  // namespace testkit

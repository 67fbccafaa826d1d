#include "testkit/war3/SampleReplay.h"

#include "testkit/war3/War3Packets.h"

namespace testkit {

std::vector<RecordedPack> SampleReplay(const SampleReplayOptions& options)
{
    const uint32_t t0 = options.startTime;
    std::vector<RecordedPack> packs = {
        {t0, war3::GameInfo(1, options.hostGameName, options.hostPort)},
        {t0 + sample::kJoinAcceptAt, war3::JoinAccept(options.playerNumber)},
        {t0 + 20, war3::SlotInfo(options.playerNumber)},
        {t0 + sample::kMapCheckAt, war3::MapCheck("Maps\\Download\\sample.w3x")},
        {t0 + sample::kCountdownStartAt, war3::Simple(war3::kCountdownStart)},
        {t0 + sample::kCountdownEndAt, war3::Simple(war3::kCountdownEnd)},
        {t0 + sample::kPlayerLoadedAt, war3::PlayerLoaded(1)},
    };
    for (uint32_t at = sample::kFirstActionsAt; at <= options.gameMs; at += options.actionIntervalMs) {
        packs.push_back({t0 + at, war3::Actions(static_cast<uint16_t>(options.actionIntervalMs))});
    }
    return packs;
}

std::vector<uint8_t> PackStream(const std::vector<RecordedPack>& packs)
{
    std::vector<uint8_t> stream;
    for (const RecordedPack& pack : packs) {
        war3::PutU16(stream, static_cast<uint16_t>(pack.payload.size()));
        war3::PutU32(stream, pack.time);
        stream.insert(stream.end(), pack.payload.begin(), pack.payload.end());
    }
    return stream;
}

}  // namespace testkit

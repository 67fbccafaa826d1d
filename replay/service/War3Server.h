#pragma once

#include "replay/service/GameServer.h"
#include "replay/support/ReplaySettings.h"

namespace quillbay {

// The replay service of War3 (game type 1). It makes the War3 game-data
// containers of its videos. The emulated LAN host (UDP announcements and
// search answers, the game and control listeners, the service thread) is not
// part of this build yet: StartServer fails with code 4 and the service stays
// Ready, and with no UDP socket no cancel notice can be sent.
class War3Server final : public GameServer {
public:
    static constexpr int32_t kGameType = 1;
    static constexpr int32_t kThreadFailed = 4;

    explicit War3Server(const ReplaySettings& settings);
    ~War3Server() override;

    std::unique_ptr<PackContainer> CreateGameData(int32_t vid) override;
    int32_t StartServer() override;
    void Stop() override;
    void CancelActiveVideos() override;

private:
    const ReplaySettings settings_;
};

}  // namespace quillbay

#include "replay/service/War3Server.h"

#include "replay/pack/War3PackContainer.h"
#include "replay/support/Library.h"

namespace quillbay {

War3Server::War3Server(const ReplaySettings& settings) : GameServer(kGameType), settings_(settings) {}

War3Server::~War3Server() = default;

std::unique_ptr<PackContainer> War3Server::CreateGameData(int32_t vid)
{
    return std::make_unique<War3PackContainer>(vid, settings_.lanPort);
}

int32_t War3Server::StartServer()
{
    LogLine("War3Server无法启动:本版本没有局域网主机服务");
    return kThreadFailed;
}

void War3Server::Stop()
{
    std::lock_guard guard(Lock());
    CancelActiveVideos();
}

void War3Server::CancelActiveVideos() {}

}  // namespace quillbay

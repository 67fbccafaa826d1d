#pragma once

#include "replay/service/GameServer.h"

namespace quillbay::test {

// A game instance whose tick and parser do nothing, with its clock fields
// open to the test.
class TestGameIns final : public GameIns {
public:
    using GameIns::GameIns;
    void Tick() override {}
    void ParseRing(ReceiveRing&) override {}

    void SetState(int32_t state) { state_ = state; }
    void SetSpeed(float speed) { speed_ = speed; }
    void SetAnchors(uint32_t lastStart, uint32_t startPack)
    {
        lastStartTime_ = lastStart;
        startPackTime_ = startPack;
    }
    void SetGameData(PackContainer* gameData) { gameData_ = gameData; }
    void SetCommentary(SoundPackContainer* commentary) { commentary_ = commentary; }
    void SetNextPackIndex(int32_t index) { nextPackIndex_ = index; }
};

// A service without sockets or thread whose instances the test adds.
class TestServer final : public GameServer {
public:
    TestServer() : GameServer(1) {}
    ~TestServer() override
    {
        std::lock_guard guard(Lock());
        while (!Instances().empty()) FreeInstance(Instances().begin()->first);
    }

    std::unique_ptr<PackContainer> CreateGameData(int32_t) override { return nullptr; }
    int32_t StartServer() override { return 4; }
    void Stop() override {}
    void CancelActiveVideos() override {}
    void CancelVideo(int32_t) override {}

    TestGameIns& Add(bool local)
    {
        return static_cast<TestGameIns&>(AddInstance(std::make_unique<TestGameIns>(*this, nullptr, local)));
    }
    void Free(uint16_t id) { FreeInstance(id); }
};

}  // namespace quillbay::test

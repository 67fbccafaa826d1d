#pragma once

#include "replay/service/GameIns.h"
#include "replay/service/VideoRecord.h"
#include "replay/service/VideoListRecord.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillbay {

// The replay service of one game type: the videos handed to it by vid, the
// active list offered to the local game, and the game instances serving the
// game's connections. The concrete service makes the game-data containers,
// runs the sockets and the service thread.
//
// Locking: the service lock (Lock()) is held by every operation below and by
// each pass of the service thread; it is taken after the library lock and
// before a container's or the socket manager's lock. EndVideo does not hold it
// while it waits for the thread.
class GameServer {
public:
    enum ServiceState : int32_t { kReady = 1, kRunning = 7 };

    struct ActiveVideo {
        int32_t vid = 0;
        PackContainer* gameData = nullptr;
    };

    explicit GameServer(int32_t gameType);
    virtual ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Slot 0, called with the service lock held: a new game-data container
    // for vid, or none.
    virtual std::unique_ptr<PackContainer> CreateGameData(int32_t vid) = 0;
    // Slot 1, called without the service lock while the service is Ready:
    // opens the sockets and starts the thread; 0 or an error code.
    virtual int32_t StartServer() = 0;
    // Slot 2, called without the service lock: stops the thread and closes
    // the service's sockets.
    virtual void Stop() = 0;
    // Slot 3, called with the service lock held: tells the game that every
    // active video is gone.
    virtual void CancelActiveVideos() = 0;
    // Called with the service lock held: tells the game that one video is gone.
    virtual void CancelVideo(int32_t vid) = 0;
    // Called with the service lock held when the service has something new
    // to serve (an active video): a thread that rests serves it at once.
    virtual void WakeService() {}

    int32_t GameType() const { return gameType_; }
    int32_t State() const;
    std::recursive_mutex& Lock() const { return lock_; }

    void SetGamePath(std::string path);
    void SetServerRange(int32_t mode, std::string host);

    void CreateVideo(int32_t vid, const char* title, int32_t a, int32_t b, int32_t c);
    SoundPackContainer* CreateVideoDataEx(int32_t vid, int32_t vdt, int32_t exDataId);
    PackContainer* FindContainer(int32_t vdt, int32_t exDataId, int32_t vid);
    SoundPackContainer* FindSound(int32_t exDataId, int32_t vid);
    VideoRecord* FindVideo(int32_t vid);
    void AppendVideoData(int32_t vid, int32_t vdt, int32_t exDataId, const uint8_t* bytes, int32_t size);
    void AppendVideoDataFinished(int32_t vid, int32_t vdt, int32_t exDataId);
    int32_t GetVideoNextDataIndex(int32_t vid, int32_t vdt, int32_t exDataId);
    void SetVideoPlayMode(int32_t vid, int32_t vdt, int32_t exDataId, bool isReplay);
    // A new array of one record per video, in vid order, for the caller to
    // free with delete[]; 0 (out untouched) when there is no video.
    int32_t GetVideoList(VideoListRecord** out);
    void ClearActiveVideo();
    void AddActiveVideo(int32_t vid);

    void SpeedUp(int16_t flag);
    void SpeedDown(int16_t flag);
    void SpeedDefault(int16_t flag);
    float GetSpeed(int16_t flag);
    void Pause(int16_t flag);
    void Continue(int16_t flag);

    // Stops the service and waits for its thread; back to Ready.
    int32_t EndVideo();

    size_t InstanceCount() const;

protected:
    // Enters a new instance under the next id (the first is 1).
    GameIns& AddInstance(std::unique_ptr<GameIns> instance);
    // Frees an instance; one bound to a video first has the outgoing
    // commentary dumped when it holds a pack, and a local one marks the video
    // left. For the local instance the caller holds the library lock and has
    // unbound it from the app first.
    void FreeInstance(uint16_t id);
    // Takes off the active list, with a cancel each, the videos the local
    // game has left since they were offered, once their game data is
    // complete and no local instance is in them: a video whose data still
    // streams stays on offer, so that War3 can join it again.
    void WithdrawLeftVideos();
    GameIns* FirstInstance();

    void SetState(int32_t state);
    void SetThreadRunning(bool running) { threadRunning_ = running; }

    int32_t AnnounceMode() const { return announceMode_; }
    const std::string& AnnounceHost() const { return announceHost_; }
    const std::vector<ActiveVideo>& ActiveList() const { return active_; }
    std::map<uint16_t, std::unique_ptr<GameIns>>& Instances() { return instances_; }

private:
    VideoRecord& EnterVideo(int32_t vid, std::unique_ptr<PackContainer> gameData);
    // A local instance is fed from this game data.
    bool LocalGameIn(const PackContainer* gameData) const;

    const int32_t gameType_;
    mutable std::recursive_mutex lock_;
    int32_t announceMode_ = 0;
    std::string announceHost_;
    std::string gamePath_;
    int32_t state_ = kReady;
    std::map<int32_t, VideoRecord> videos_;
    std::vector<ActiveVideo> active_;
    std::map<uint16_t, std::unique_ptr<GameIns>> instances_;
    uint16_t instanceCounter_ = 0;
    std::atomic<bool> threadRunning_ = false;
};

}  // namespace quillbay

/*
 * Holds the videos and running game instances of one game type behind one recursive lock, so its
 * methods can call one another while they hold it. A video's bytes come in through CreateVideo or
 * CreateVideoDataEx, then AppendVideoData and AppendVideoDataFinished, which pick their container
 * with FindContainer. AddActiveVideo puts a video on the active list; FreeInstance marks it as
 * left, and WithdrawLeftVideos reads that mark to take it off again. Active entries are bare
 * pointers into containers owned by videos_, so game data must not be replaced while it is listed.
 */
#include "replay/service/GameServer.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/support/Library.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace quillbay {

GameServer::GameServer(int32_t gameType) : gameType_(gameType) {}

GameServer::~GameServer()
{
    // FreeInstance takes this lock again, which the recursive mutex allows. Going through it,
    // rather than letting the map destroy its entries, also dumps pending outgoing commentary at
    // shutdown.
    std::lock_guard guard(lock_);
    while (!instances_.empty()) FreeInstance(instances_.begin()->first);
}

int32_t GameServer::State() const
{
    std::lock_guard guard(lock_);
    return state_;
}

void GameServer::SetState(int32_t state)
{
    std::lock_guard guard(lock_);
    state_ = state;
}

void GameServer::SetGamePath(std::string path)
{
    std::lock_guard guard(lock_);
    gamePath_ = std::move(path);
}

void GameServer::SetServerRange(int32_t mode, std::string host)
{
    // Mode and host change under one lock, so a reader that holds it sees a matching pair.
    std::lock_guard guard(lock_);
    announceMode_ = mode;
    announceHost_ = std::move(host);
}

// The result points into a map node and stays valid while other videos are added. The lock is
// released on return, so a caller that goes on using the record must hold Lock() itself.
VideoRecord* GameServer::FindVideo(int32_t vid)
{
    std::lock_guard guard(lock_);
    auto it = videos_.find(vid);
    return it == videos_.end() ? nullptr : &it->second;
}

SoundPackContainer* GameServer::FindSound(int32_t exDataId, int32_t vid)
{
    std::lock_guard guard(lock_);
    VideoRecord* video = FindVideo(vid);
    if (video == nullptr) return nullptr;
    // Zero asks for the sound chosen last by CreateVideoDataEx, which is null until one has been
    // chosen.
    if (exDataId == 0) return video->currentSound;
    // The container made last wins when two share an exDataId.
    for (auto it = video->sounds.rbegin(); it != video->sounds.rend(); ++it) {
        if ((*it)->Sign() == exDataId) return it->get();
    }
    return nullptr;
}

PackContainer* GameServer::FindContainer(int32_t vdt, int32_t exDataId, int32_t vid)
{
    std::lock_guard guard(lock_);
    // exDataId matters for sound alone; a video has a single game-data container.
    if (vdt == PackContainer::kSound) return FindSound(exDataId, vid);
    if (vdt != PackContainer::kGameData) return nullptr;
    VideoRecord* video = FindVideo(vid);
    return video == nullptr ? nullptr : video->gameData.get();
}

VideoRecord& GameServer::EnterVideo(int32_t vid, std::unique_ptr<PackContainer> gameData)
{
    // Reuses the record when one exists, so sounds created earlier and the current choice survive.
    VideoRecord& video = videos_[vid];
    video.gameType = gameType_;
    video.vid = vid;
    // This would destroy a container already there, so both callers come here only after finding
    // no game data.
    video.gameData = std::move(gameData);
    return video;
}

void GameServer::CreateVideo(int32_t vid, const char* title, int32_t a, int32_t b, int32_t c)
{
    std::lock_guard guard(lock_);
    VideoRecord* existing = FindVideo(vid);
    // A repeated call leaves the first container as it is, title and numbers included.
    if (existing != nullptr && existing->gameData) return;
    std::unique_ptr<PackContainer> gameData = CreateGameData(vid);
    if (!gameData) return;
    gameData->SetId(vid);
    if (title != nullptr) gameData->SetTitle(title);
    gameData->SetNumbers(a, b, c);
    EnterVideo(vid, std::move(gameData));
}

SoundPackContainer* GameServer::CreateVideoDataEx(int32_t vid, int32_t vdt, int32_t exDataId)
{
    std::lock_guard guard(lock_);
    VideoRecord* video = FindVideo(vid);
    if (video == nullptr || vdt != PackContainer::kSound) return nullptr;
    // Looking first means that asking again for a known sound makes it current instead of adding a
    // second one. With exDataId 0 the lookup yields the current sound, so a container is made only
    // if none is chosen yet.
    SoundPackContainer* sound = FindSound(exDataId, vid);
    // The vector holds unique_ptrs, so the raw pointer kept in currentSound survives when the
    // vector grows.
    if (sound == nullptr) sound = video->sounds.emplace_back(std::make_unique<SoundPackContainer>(exDataId)).get();
    video->currentSound = sound;
    return sound;
}

void GameServer::AppendVideoData(int32_t vid, int32_t vdt, int32_t exDataId, const uint8_t* bytes, int32_t size)
{
    std::lock_guard guard(lock_);
    PackContainer* container = FindContainer(vdt, exDataId, vid);
    // Bytes for an unknown video or sound are logged and dropped; the container has to be created
    // first.
    if (container == nullptr) {
        LogLine("Append Data Error:videoId=%d,size=%d vdt=%d exDataId=%d", vid, size, vdt, exDataId);
        return;
    }
    LogLine("Append Data before:videoId=%d,size=%d vdt=%d exDataId=%d", vid, size, vdt, exDataId);
    container->AppendData(bytes, size);
}

void GameServer::AppendVideoDataFinished(int32_t vid, int32_t vdt, int32_t exDataId)
{
    std::lock_guard guard(lock_);
    PackContainer* container = FindContainer(vdt, exDataId, vid);
    if (container == nullptr) return;
    container->SetState(PackContainer::kComplete);
    container->SetReplay(true);
    LogLine("视频数据追回完毕:vid=%d vdt=%d exDataId=%d", vid, vdt, exDataId);
    container->DumpVideo(gameType_);
    // Withdrawal depends on the state of the game data, so the end of a sound cannot trigger it.
    // The state has to be set above before this call, or the video would still count as streaming.
    if (vdt == PackContainer::kGameData) WithdrawLeftVideos();
}

int32_t GameServer::GetVideoNextDataIndex(int32_t vid, int32_t vdt, int32_t exDataId)
{
    std::lock_guard guard(lock_);
    PackContainer* container = FindContainer(vdt, exDataId, vid);
    // The caller cannot tell an unknown container from one with nothing parsed yet: both give 0.
    if (container == nullptr) return 0;
    const auto index = static_cast<int32_t>(container->ParsedCount());
    LogLine("GetVideoNextDataIndex:videoId=%d,index=%d\n", vid, index);
    return index;
}

void GameServer::SetVideoPlayMode(int32_t vid, int32_t vdt, int32_t exDataId, bool isReplay)
{
    std::lock_guard guard(lock_);
    PackContainer* container = FindContainer(vdt, exDataId, vid);
    if (container == nullptr) return;
    container->SetReplay(isReplay);
    LogLine("设置视频模式:vid=%d vdt=%d exDataId=%d isReplay=%d", vid, vdt, exDataId, isReplay ? 1 : 0);
    // A stream already complete can only be a recording.
    if (container->State() == PackContainer::kComplete && !isReplay) {
        container->SetReplay(true);
        LogLine("设置视频模式:vid=%d vdt=%d exDataId=%d isReplay=%d,状态为接收完毕，则直接转化成录像模式", vid, vdt,
                exDataId, 0);
    }
}

int32_t GameServer::GetVideoList(VideoListRecord** out)
{
    std::lock_guard guard(lock_);
    if (out == nullptr || videos_.empty()) return 0;
    // A failed allocation is reported as 0, like an empty list, instead of throwing.
    auto* records = new (std::nothrow) VideoListRecord[videos_.size()];
    if (records == nullptr) return 0;
    VideoListRecord* record = records;
    for (const auto& [vid, video] : videos_) {
        // The new array is uninitialised. Clearing each record zero-fills the rest of a short
        // title and leaves a video without game data with just its vid.
        std::memset(record, 0, sizeof *record);
        record->vid = vid;
        if (const PackContainer* gameData = video.gameData.get()) {
            record->c = gameData->C();
            record->a = gameData->FirstPackTime();
            record->b = gameData->B();
            const std::string title = gameData->Title();
            std::memcpy(record->title, title.data(), std::min(title.size(), sizeof record->title));
        }
        ++record;
    }
    *out = records;
    return static_cast<int32_t>(videos_.size());
}

void GameServer::ClearActiveVideo()
{
    std::lock_guard guard(lock_);
    LogLine("服务%d清除活动视频列表", gameType_);
    // Comes before the list is emptied, so that an override can still read from ActiveList() which
    // videos to cancel.
    CancelActiveVideos();
    active_.clear();
}

void GameServer::AddActiveVideo(int32_t vid)
{
    std::lock_guard guard(lock_);
    LogLine("服务%d添加活动视频vid=%d", gameType_, vid);
    VideoRecord* video = FindVideo(vid);
    // A vid that was never created, or has only a record without game data, gets its container
    // here. If none can be made, nothing is listed and the service is not woken.
    if (video == nullptr || !video->gameData) {
        std::unique_ptr<PackContainer> gameData = CreateGameData(vid);
        if (!gameData) return;
        video = &EnterVideo(vid, std::move(gameData));
    }
    // A new offer forgets an earlier departure; otherwise WithdrawLeftVideos could take the video
    // off before the game has joined it.
    video->leftByLocalGame = false;
    active_.push_back(ActiveVideo{vid, video->gameData.get()});
    WakeService();
}

// Takes no lock itself, so the caller must hold it.
bool GameServer::LocalGameIn(const PackContainer* gameData) const
{
    return std::any_of(instances_.begin(), instances_.end(), [gameData](const auto& entry) {
        return entry.second->Local() && entry.second->GameData() == gameData;
    });
}

void GameServer::WithdrawLeftVideos()
{
    std::lock_guard guard(lock_);
    // The survivors are gathered in a second list, so active_ stays unchanged while the loop runs
    // and CancelVideo is called.
    std::vector<ActiveVideo> kept;
    for (const ActiveVideo& entry : active_) {
        const VideoRecord* video = FindVideo(entry.vid);
        const bool done = video != nullptr && video->leftByLocalGame &&
                          entry.gameData->State() == PackContainer::kComplete && !LocalGameIn(entry.gameData);
        if (!done) {
            kept.push_back(entry);
            continue;
        }
        LogLine("服务%d撤下本地游戏已离开的视频vid=%d", gameType_, entry.vid);
        CancelVideo(entry.gameData->Id());
    }
    active_ = std::move(kept);
}

void GameServer::SpeedUp(int16_t flag)
{
    // A nonzero flag makes the speed, pause and continue calls do nothing, and GetSpeed answer
    // 1.0.
    if (flag != 0) return;
    std::lock_guard guard(lock_);
    for (auto& [id, instance] : instances_) instance->SpeedUp();
}

void GameServer::SpeedDown(int16_t flag)
{
    if (flag != 0) return;
    std::lock_guard guard(lock_);
    for (auto& [id, instance] : instances_) instance->SpeedDown();
}

void GameServer::SpeedDefault(int16_t flag)
{
    if (flag != 0) return;
    std::lock_guard guard(lock_);
    for (auto& [id, instance] : instances_) instance->DefaultSpeed();
}

// The map is ordered by id, so this is the instance with the lowest one. Pause, Continue and
// GetSpeed act on it alone, while the speed changes go to every instance.
GameIns* GameServer::FirstInstance() { return instances_.empty() ? nullptr : instances_.begin()->second.get(); }

float GameServer::GetSpeed(int16_t flag)
{
    std::lock_guard guard(lock_);
    GameIns* first = FirstInstance();
    return flag != 0 || first == nullptr ? 1.0f : first->Speed();
}

void GameServer::Pause(int16_t flag)
{
    if (flag != 0) return;
    std::lock_guard guard(lock_);
    if (GameIns* first = FirstInstance()) first->Pause(ClockNow());
}

void GameServer::Continue(int16_t flag)
{
    if (flag != 0) return;
    std::lock_guard guard(lock_);
    if (GameIns* first = FirstInstance()) first->Continue(ClockNow());
}

int32_t GameServer::EndVideo()
{
    LogLine("结束服务:%d", gameType_);
    // Called without the service lock: each pass of the service thread needs that lock, so holding
    // it through the wait below would keep the thread from ending.
    Stop();
    SetState(kReady);
    while (threadRunning_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

size_t GameServer::InstanceCount() const
{
    std::lock_guard guard(lock_);
    return instances_.size();
}

GameIns& GameServer::AddInstance(std::unique_ptr<GameIns> instance)
{
    std::lock_guard guard(lock_);
    // The counter has 16 bits, so an id is not given out again until it wraps.
    instance->id_ = ++instanceCounter_;
    // Taken before the move empties the unique_ptr; the instance itself stays at the same address.
    GameIns& entered = *instance;
    instances_[entered.id_] = std::move(instance);
    return entered;
}

void GameServer::FreeInstance(uint16_t id)
{
    std::lock_guard guard(lock_);
    auto it = instances_.find(id);
    if (it == instances_.end()) return;
    PackContainer* gameData = it->second->GameData();
    if (gameData != nullptr) {
        ReplayVoiceApp* app = Library().app;
        SoundPackContainer* outgoing = app == nullptr ? nullptr : app->OutgoingCommentary();
        if (outgoing != nullptr && outgoing->StoredCount() > 0) outgoing->DumpVideo(gameType_);
    }
    // Read before the erase destroys the instance. The gameData pointer stays usable afterwards
    // because the video record owns the container.
    const bool local = it->second->Local();
    instances_.erase(it);
    if (local && gameData != nullptr) {
        VideoRecord* video = FindVideo(gameData->Id());
        // The address check makes sure that the record found by id still owns the very container
        // this instance was fed from.
        if (video != nullptr && video->gameData.get() == gameData) video->leftByLocalGame = true;
    }
}

}  // namespace quillbay

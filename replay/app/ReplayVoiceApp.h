#pragma once

#include "replay/pack/PictureEntry.h"
#include "replay/service/VideoListRecord.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace quillbay {

class GameIns;
class GameServer;
class HiResTimer;
class LogFile;
class OggPlayer;
class OggRecorder;
class Ping;
class RoomApp;
class SocketManager;
class SoundPackContainer;
class TimeSource;
struct VideoRecord;

// The library's one app object: the replay services by game type, the video
// the local War3 has joined, the local game instance, the outgoing commentary
// container and the four voice switches. It owns every library-wide
// component, builds them in a fixed order and tears them down in another,
// stopping and joining each thread before freeing what it uses.
//
// The bound video, the local instance, the outgoing container and the
// switches are used under LibraryLock(); callers of the operations below
// hold it (the exported functions take it, and so must each worker pass that
// touches them).
class ReplayVoiceApp {
public:
    static constexpr int32_t kServiceCount = 3;

    // The app object, built when there is none; nullptr when building failed.
    static ReplayVoiceApp* Initialize();
    // Tears everything down; 0 in every case.
    static int32_t Destroy();

    // Tears down whatever still stands.
    ~ReplayVoiceApp();
    ReplayVoiceApp(const ReplayVoiceApp&) = delete;
    ReplayVoiceApp& operator=(const ReplayVoiceApp&) = delete;

    void SetProjectPath(std::string path) { projectPath_ = std::move(path); }
    // 1 when a service stands (or was made) at gameType, 0 otherwise.
    int32_t AddVideoServer(int32_t gameType);
    // The service at gameType; nullptr when gameType is outside 0..2 or none stands there.
    GameServer* Service(int32_t gameType) const;

    // The next pack of the outgoing commentary for upload; see KSW_GetVideoData.
    int32_t GetVideoData(int32_t vdt, int32_t* outGameType, int32_t* outVid, int32_t* outExDataId, uint8_t* buffer,
                         int32_t* outLength);
    int32_t GetPicture(const PictureEntry** out) const;
    int32_t CurLocalVideoId() const;

    void StartSoundRecord(bool room);
    void StopSoundRecord(bool room);
    void StartSoundPlay(bool room);
    void StopSoundPlay(bool room);

    // The local War3 joined `video` (nullptr: a video the service does not know, or left).
    void BindVideo(VideoRecord* video);
    void BindLocalInstance(GameIns* instance);

    VideoRecord* BoundVideo() const { return boundVideo_; }
    GameIns* LocalInstance() const { return localInstance_; }
    SoundPackContainer* OutgoingCommentary() const { return outgoing_.get(); }
    bool RoomRecording() const { return roomRecording_; }
    bool CommentaryRecording() const { return commentaryRecording_; }
    bool RoomPlayback() const { return roomPlayback_; }
    bool CommentaryPlayback() const { return commentaryPlayback_; }

private:
    ReplayVoiceApp();
    void Build();
    void TearDown();
    void AttachCommentary();
    void DetachCommentary();
    SoundPackContainer* BoundSound() const;

    std::string projectPath_;
    std::array<std::unique_ptr<GameServer>, kServiceCount> services_;
    VideoRecord* boundVideo_ = nullptr;
    GameIns* localInstance_ = nullptr;
    std::unique_ptr<SoundPackContainer> outgoing_;
    bool roomRecording_ = false;
    bool commentaryRecording_ = false;
    bool roomPlayback_ = false;
    bool commentaryPlayback_ = false;

    std::unique_ptr<TimeSource> time_;
    std::unique_ptr<HiResTimer> timer_;
    std::unique_ptr<LogFile> log_;
    std::unique_ptr<SocketManager> sockets_;
    std::unique_ptr<OggRecorder> recorder_;
    std::unique_ptr<OggPlayer> player_;
    std::unique_ptr<Ping> ping_;
    std::unique_ptr<RoomApp> roomApp_;
};

}  // namespace quillbay

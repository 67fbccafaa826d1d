#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace quillbay {

class SoundPackContainer;

// Room voice: outgoing packs are taken from the app object's outgoing
// container, incoming packs collect in a container of its own. Its mutex
// guards the append of incoming voice and the take of outgoing voice. This
// build has no worker thread (nothing cuts microphone audio into packs or
// plays incoming packs), so Running() stays false.
class RoomApp {
public:
    RoomApp();
    ~RoomApp();
    RoomApp(const RoomApp&) = delete;
    RoomApp& operator=(const RoomApp&) = delete;

    // Makes the incoming container.
    void StartServer();
    void RequestStop() { stopRequested_ = true; }
    bool Running() const { return running_; }

    void StartRecording();
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    bool Recording() const { return recording_; }
    bool Playing() const { return playing_; }

    // Appends received room voice while playback is on; dropped otherwise.
    void AppendIncoming(const uint8_t* bytes, int32_t size);
    // Copies the next outgoing pack into `buffer` (65541 bytes) while room
    // recording is on. Returns 1 for a header pack, 2 for an audio pack, 0
    // otherwise; *outLength is the copied length (0 when none).
    int32_t GetSoundData(uint8_t* buffer, int32_t* outLength);

    SoundPackContainer* Incoming() const { return incoming_.get(); }

private:
    std::mutex mutex_;
    std::unique_ptr<SoundPackContainer> incoming_;
    SoundPackContainer* outgoing_ = nullptr;
    bool stopRequested_ = false;
    bool running_ = false;
    bool recording_ = false;
    bool playing_ = false;
    uint32_t startTick_ = 0;
};

}  // namespace quillbay

#pragma once

#include "replay/support/ThreadStarter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace quillbay {

class SoundPackContainer;

// Room voice. Outgoing, a worker cuts the recorder's encoded audio into packs
// of the app object's outgoing container every 100 ms, and the client takes
// them one by one; incoming, the client's packs collect in a container of the
// worker's own, which the worker plays through the voice player. The room
// mutex guards the append of incoming voice, the take of outgoing voice and
// the trim of consumed packs. While nothing records and no incoming pack is
// stored, the worker sleeps until recording starts or voice arrives.
class RoomApp {
public:
    RoomApp();
    // Shutdown.
    ~RoomApp();
    RoomApp(const RoomApp&) = delete;
    RoomApp& operator=(const RoomApp&) = delete;

    // Makes the incoming container and starts the worker.
    void StartServer(const ThreadStarter& startThread);
    // Wakes the worker and waits for it to end.
    void Shutdown();
    bool Running() const { return running_; }
    // One pass of the worker: cut outgoing audio, apply incoming packs, trim.
    void Tick();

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
    SoundPackContainer* Outgoing() const { return outgoing_; }

private:
    void WorkerLoop();
    // Whether the next pass is due on the 100 ms pace rather than on new work.
    bool Paced() const;
    void WakeWorker();

    std::mutex mutex_;
    std::unique_ptr<SoundPackContainer> incoming_;
    std::atomic<SoundPackContainer*> outgoing_ = nullptr;
    std::atomic<bool> running_ = false;
    std::atomic<bool> recording_ = false;
    std::atomic<bool> playing_ = false;
    std::atomic<uint32_t> startTick_ = 0;

    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    bool workArrived_ = false;
    std::thread thread_;
};

}  // namespace quillbay

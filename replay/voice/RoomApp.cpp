/*
 * Moves voice both ways on one worker thread. Client calls start the recorder's container or
 * append received bytes and wake the worker, whose passes then cut, apply and free packs. mutex_
 * covers the append, take and trim of packs, while wakeLock_ covers just the two flags the worker
 * sleeps on. StartServer has to come first for received voice to be kept, as it makes the incoming
 * container.
 */
#include "replay/voice/RoomApp.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Library.h"

#include <chrono>

namespace quillbay {
namespace {

constexpr auto kRoomAppTickPeriod = std::chrono::milliseconds(100);

}  // namespace

RoomApp::RoomApp() = default;

RoomApp::~RoomApp() { Shutdown(); }

void RoomApp::StartServer(const ThreadStarter& startThread)
{
    {
        // Cleared for a start after Shutdown; a stop left standing would end the new worker after
        // its first pass.
        std::lock_guard guard(wakeLock_);
        stopRequested_ = false;
    }
    // Made before the worker starts: the worker reads it on every pass.
    if (!incoming_) incoming_ = std::make_unique<SoundPackContainer>(0);
    if (!thread_.joinable()) {
        // Set before the thread exists, so that the false a worker stores when it ends cannot be
        // overwritten here.
        running_ = true;
        if (!startThread(thread_, [this] { WorkerLoop(); })) {
            running_ = false;
            LogLine("RoomApp创建工作线程失败");
        }
    }
}

void RoomApp::Shutdown()
{
    {
        std::lock_guard guard(wakeLock_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

void RoomApp::WorkerLoop()
{
    for (;;) {
        Tick();
        const bool paced = Paced();
        std::unique_lock guard(wakeLock_);
        if (paced) {
            // New work does not cut this wait short, only a stop does, which keeps the 100 ms
            // pace.
            wake_.wait_for(guard, kRoomAppTickPeriod, [this] { return stopRequested_; });
        } else {
            // workArrived_ stays set until the worker sees it, so a wake that comes between Paced
            // and this wait is not lost.
            wake_.wait(guard, [this] { return stopRequested_ || workArrived_; });
        }
        if (stopRequested_) break;
        workArrived_ = false;
    }
    running_ = false;
}

bool RoomApp::Paced() const
{
    // Packs stored but not yet played (or played but not yet freed), and the
    // recorder's audio, go out on the tick; anything else has nothing to wait for.
    if (recording_) return true;
    return incoming_ && (incoming_->StoredCount() != 0 || incoming_->CoordCount() != 0);
}

void RoomApp::WakeWorker()
{
    {
        std::lock_guard guard(wakeLock_);
        workArrived_ = true;
    }
    wake_.notify_all();
}

void RoomApp::Tick()
{
    const uint32_t now = TickCount();
    SoundPackContainer* outgoing = outgoing_;
    const bool recording = recording_;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // gives 512.
    if (recording && outgoing != nullptr) outgoing->CollectAudio(now - startTick_);
    if (incoming_) incoming_->ApplySoundPacks(0);
    // Every pack already handed out or applied is freed.
    std::lock_guard guard(mutex_);
    if (recording && outgoing != nullptr) outgoing->TrimHandedOut();
    if (incoming_) incoming_->TrimApplied();
}

void RoomApp::StartRecording()
{
    if (recording_) return;
    // Kept once set, so later recordings go on counting from the first one's start.
    if (startTick_ == 0) startTick_ = TickCount();
    if (outgoing_ == nullptr && Library().app != nullptr) outgoing_ = Library().app->OutgoingCommentary();
    if (SoundPackContainer* outgoing = outgoing_) outgoing->StartRecording();
    // Set after the container has started, because Tick collects audio as soon as it sees this
    // flag.
    recording_ = true;
    WakeWorker();
}

void RoomApp::StopRecording()
{
    if (!recording_) return;
    recording_ = false;
    SoundPackContainer* outgoing = outgoing_;
    if (outgoing != nullptr && outgoing->Recording()) outgoing->StopRecording();
}

void RoomApp::StartPlayback()
{
    playing_ = true;
    if (incoming_) incoming_->StartPlayback();
}

void RoomApp::StopPlayback()
{
    playing_ = false;
    if (incoming_) incoming_->StopPlayback();
}

void RoomApp::AppendIncoming(const uint8_t* bytes, int32_t size)
{
    if (!playing_ || !incoming_) return;
    {
        std::lock_guard guard(mutex_);
        incoming_->AppendData(bytes, size);
    }
    WakeWorker();
}

int32_t RoomApp::GetSoundData(uint8_t* buffer, int32_t* outLength)
{
    int32_t length = 0;
    SoundPackContainer* outgoing = outgoing_;
    if (recording_ && outgoing != nullptr) {
        std::lock_guard guard(mutex_);
        length = outgoing->TakeNextPack(buffer);
    }
    if (outLength != nullptr) *outLength = length;
    // A pack no longer than its head has no type byte to read, so it counts as none, though
    // *outLength still tells its length.
    if (length <= static_cast<int32_t>(StoredPack::kHeadSize)) return 0;
    switch (buffer[StoredPack::kHeadSize]) {
    case SoundPackContainer::kHead:
        return 1;
    case SoundPackContainer::kAudio:
        return 2;
    default:
        return 0;
    }
}

}  // namespace quillbay

#include "replay/voice/RoomApp.h"

#include "replay/app/ReplayVoiceApp.h"
#include "replay/pack/SoundPackContainer.h"
#include "replay/support/Library.h"

namespace quillbay {

RoomApp::RoomApp() = default;

RoomApp::~RoomApp() = default;

void RoomApp::StartServer()
{
    stopRequested_ = false;
    if (!incoming_) incoming_ = std::make_unique<SoundPackContainer>(0);
}

void RoomApp::StartRecording()
{
    if (recording_) return;
    if (startTick_ == 0) startTick_ = TickCount();
    if (outgoing_ == nullptr && Library().app != nullptr) outgoing_ = Library().app->OutgoingCommentary();
    if (outgoing_ != nullptr) outgoing_->StartRecording();
    recording_ = true;
}

void RoomApp::StopRecording()
{
    if (!recording_) return;
    recording_ = false;
    if (outgoing_ != nullptr && outgoing_->Recording()) outgoing_->StopRecording();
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
    std::lock_guard guard(mutex_);
    incoming_->AppendData(bytes, size);
}

int32_t RoomApp::GetSoundData(uint8_t* buffer, int32_t* outLength)
{
    int32_t length = 0;
    if (recording_ && outgoing_ != nullptr) {
        std::lock_guard guard(mutex_);
        length = outgoing_->TakeNextPack(buffer);
    }
    if (outLength != nullptr) *outLength = length;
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

#include "platform/audio/CaptureBuffer.h"
#include "platform/audio/OutputBlock.h"
#include "platform/audio/PcmFormat.h"
#include "platform/audio/PortAudioSystem.h"
#include "platform/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform::audio {
namespace {

// Sends descriptors 1 and 2 to a file for its lifetime and gives back what
// was written to them.
class CapturedDescriptors {
public:
    CapturedDescriptors()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        file_ = std::tmpfile();
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(fileno(file_), 1);
        dup2(fileno(file_), 2);
    }
    ~CapturedDescriptors()
    {
        Restore();
        std::fclose(file_);
    }
    std::string Text()
    {
        Restore();
        std::string text;
        std::rewind(file_);
        char chunk[512];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, n);
        return text;
    }

private:
    void Restore()
    {
        if (savedOut_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        savedOut_ = savedErr_ = -1;
    }
    std::FILE* file_ = nullptr;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// PortAudio itself, whatever the environment forces: on a machine without a
// card its start, a capture attempt and playback (then on the null device)
// stay off standard output and error.
TEST(PortAudioSystemTest, StartsAndOpensQuietlyWithOrWithoutACard)
{
    CapturedDescriptors captured;
    std::string inputError;
    {
        PortAudioSystem audio;
        SoundInput::Handlers handlers;
        handlers.bufferReturned = [](CaptureBuffer&) {};
        auto input = audio.OpenInput(PcmFormat{2, 11025}, handlers, &inputError);
        EXPECT_EQ(input == nullptr, !inputError.empty());
        auto output = audio.OpenOutput(PcmFormat{2, 11025}, nullptr);
        ASSERT_NE(output, nullptr) << "playback always opens, on the null device at worst";
        OutputBlock block;
        EXPECT_TRUE(output->Write(block));
        output->Reset();
        EXPECT_TRUE(block.done);
    }
    EXPECT_EQ(captured.Text(), "");
    RecordProperty("capture", inputError.empty() ? "opened" : inputError);
}

}  // namespace
}  // namespace platform::audio

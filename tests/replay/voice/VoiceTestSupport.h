#pragma once

#include "platform/audio/ScriptedAudio.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillbay::test {

// Interleaved 16-bit PCM of a rising tone: left from 300 to 1,500 Hz, right
// from 1,500 down to 600 Hz at a lower level, so the channels differ.
std::vector<uint8_t> Chirp(int32_t channels, int32_t rate, int32_t frames);

// A whole Ogg Vorbis stream made by the recorder from `pcm`.
struct EncodedStream {
    std::vector<uint8_t> header;
    std::vector<uint8_t> audio;
};
EncodedStream EncodeStream(int32_t channels, int32_t rate, const std::vector<uint8_t>& pcm);

// Feeds `pcm` to the running scripted input as a card would, a few buffers
// at a time, waiting each time until the capture thread has handed every
// buffer back; false when it did not within seconds.
bool FeedPaced(platform::audio::ScriptedAudio& audio, const std::vector<uint8_t>& pcm);

// The interleaved samples of the blocks played, in order.
std::vector<int16_t> PlayedSamples(const std::vector<platform::audio::ScriptedAudio::PlayedBlock>& blocks);

// Pearson correlation of the first `count` values of a and b.
double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs a command through the shell; its exit status and standard output.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult RunCommand(const std::string& command);
bool HaveTool(const std::string& name);

// The library with scripted sound devices, a fake clock and a log in memory.
class VoiceFixture : public LibraryFixture {
protected:
    void SetUp() override;
    std::shared_ptr<platform::audio::ScriptedAudio> audio = std::make_shared<platform::audio::ScriptedAudio>();
};

}  // namespace quillbay::test

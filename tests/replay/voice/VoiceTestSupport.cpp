/*
 * Makes test sound, sends it through the recorder or a scripted sound device, and measures how
 * closely two sample sequences match. Chirp yields little-endian 16-bit PCM bytes, which
 * EncodeStream turns into an Ogg stream and FeedPaced hands to a running scripted input.
 * PlayedSamples turns played bytes back into samples that Correlation can compare. The rest reads
 * and writes files, runs shell commands and gives the library the fixture's scripted audio.
 */
#include "tests/replay/voice/VoiceTestSupport.h"

#include "replay/VoiceTool/OggRecorder.h"
#include "replay/app/LibraryConfig.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sys/wait.h>

namespace quillbay::test {

std::vector<uint8_t> Chirp(int32_t channels, int32_t rate, int32_t frames)
{
    std::vector<uint8_t> pcm;
    pcm.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels) * 2);
    const double seconds = static_cast<double>(frames) / rate;
    double phaseLeft = 0;
    double phaseRight = 0;
    for (int32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double left = 300 + 1200 * t / seconds;
        const double right = 1500 - 900 * t / seconds;
        // The phase is summed step by step because the frequency changes. Taking sin(2 * pi * left
        // * t) instead would sweep twice as fast, with the left tone ending near 2,700 Hz rather
        // than 1,500.
        phaseLeft += 2 * std::numbers::pi * left / rate;
        phaseRight += 2 * std::numbers::pi * right / rate;
        const int16_t samples[2] = {static_cast<int16_t>(12000 * std::sin(phaseLeft)),
                                    static_cast<int16_t>(7000 * std::sin(phaseRight))};
        for (int32_t c = 0; c < channels; ++c) {
            // Unsigned, so the shift below yields the plain high byte: -2 becomes 0xFFFE and is
            // stored as FE FF. Mono gets the left tone only.
            const auto s = static_cast<uint16_t>(samples[c % 2]);
            pcm.push_back(static_cast<uint8_t>(s & 0xFF));
            pcm.push_back(static_cast<uint8_t>(s >> 8));
        }
    }
    return pcm;
}

EncodedStream EncodeStream(int32_t channels, int32_t rate, const std::vector<uint8_t>& pcm)
{
    OggRecorder recorder(std::make_shared<platform::audio::ScriptedAudio>());
    EncodedStream stream;
    // A failed init shows as an empty header and empty audio.
    if (recorder.OggRecorderInit(channels, rate, 0.1f) != 0) return stream;
    stream.header = recorder.OggRecorderStart();
    for (size_t at = 0; at < pcm.size(); at += 4096) {
        recorder.OggSoundEncode(pcm.data() + at, static_cast<uint32_t>(std::min<size_t>(4096, pcm.size() - at)));
        const std::vector<uint8_t> pages = recorder.TakeEncodedOutput();
        stream.audio.insert(stream.audio.end(), pages.begin(), pages.end());
    }
    // Stopping comes before the last take, so pages the recorder completes only at its end still
    // join the stream.
    recorder.OggRecorderStop(true);
    const std::vector<uint8_t> last = recorder.TakeEncodedOutput();
    stream.audio.insert(stream.audio.end(), last.begin(), last.end());
    return stream;
}

bool FeedPaced(platform::audio::ScriptedAudio& audio, const std::vector<uint8_t>& pcm)
{
    auto allBack = [&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The ten-second limit applies to each wait, not to the whole feed.
        while (audio.QueuedInputBuffers() != OggRecorder::kBufferCount) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::yield();
        }
        return true;
    };
    constexpr size_t kStep = 4 * 4096;
    for (size_t at = 0; at < pcm.size(); at += kStep) {
        if (!allBack()) return false;
        const auto n = static_cast<uint32_t>(std::min(kStep, pcm.size() - at));
        if (audio.Feed(pcm.data() + at, n) != n) return false;
    }
    // Waits for the last step too, so true means that all of the input was accepted and every
    // buffer came back.
    return allBack();
}

std::vector<int16_t> PlayedSamples(const std::vector<platform::audio::ScriptedAudio::PlayedBlock>& blocks)
{
    std::vector<int16_t> samples;
    for (const auto& block : blocks) {
        // Pairs are formed within one block; an odd last byte is dropped, so 5 bytes give two
        // samples.
        for (size_t i = 0; i + 1 < block.bytes.size(); i += 2) {
            samples.push_back(static_cast<int16_t>(block.bytes[i] | (block.bytes[i + 1] << 8)));
        }
    }
    return samples;
}

double Correlation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t count)
{
    count = std::min({count, a.size(), b.size()});
    if (count == 0) return 0;
    double meanA = 0;
    double meanB = 0;
    for (size_t i = 0; i < count; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= static_cast<double>(count);
    meanB /= static_cast<double>(count);
    double ab = 0;
    double aa = 0;
    double bb = 0;
    for (size_t i = 0; i < count; ++i) {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }
    // Offset and gain cancel out: 1, 2, 3 against 2, 4, 6 gives 4 / sqrt(2 * 8) = 1. A constant
    // sequence has no variance and yields 0 instead of a division by zero.
    return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char chunk[1024];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
    const int status = pclose(pipe);
    // An exit code exists only after a normal exit; otherwise the status is -1, as when the pipe
    // could not be opened.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null 2>&1").status == 0; }

void VoiceFixture::SetUp()
{
    LibraryFixture::SetUp();
    // Hands out the fixture's own device, so a test scripts and inspects the same one the library
    // uses.
    Config().makeAudioSystem = [this] { return audio; };
}

}  // namespace quillbay::test

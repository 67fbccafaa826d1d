// Voice encoding and decoding speed as multiples of real time, measured in
// the CPU time of the one thread doing the work, beside the reference tools
// (oggenc at the same quality, oggdec) on the same minute of 8 kHz speech:
// each side's time is the CPU time its work took (the tools' as the kernel
// counts their processes), shown side by side for scale. Every side must
// take the whole minute; each decoder must give back as many seconds as it
// was given, within half a second. The short run does each once.
#include "platform/audio/ScriptedAudio.h"
#include "replay/VoiceTool/OggRecorder.h"
#include "replay/support/HostFolder.h"
#include "replay/voice/OggStreamPlayer.h"

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kRate = 8000;
constexpr size_t kFeedBytes = 4096;

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

const std::vector<uint8_t>& Speech()
{
    static const std::vector<uint8_t> speech = ReadBytes(KORVATH_SPEECH_RAW);
    return speech;
}

double SpeechSeconds() { return static_cast<double>(Speech().size()) / 2 / kRate; }

const std::string& WorkFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/korvath-voice-bench-XXXXXX";
        std::string made = mkdtemp(pattern) == nullptr ? "/tmp/" : std::string(pattern) + "/";
        quillbay::SetHostFolder(made);
        std::ofstream(made + "speech.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(Speech().data()), static_cast<std::streamsize>(Speech().size()));
        return made;
    }();
    return folder;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Stream {
    std::vector<uint8_t> header;
    std::vector<uint8_t> audio;
};

Stream Encode()
{
    quillbay::OggRecorder recorder(std::make_shared<platform::audio::ScriptedAudio>());
    Stream stream;
    recorder.OggRecorderInit(1, kRate, 0.1f);
    stream.header = recorder.OggRecorderStart();
    const std::vector<uint8_t>& pcm = Speech();
    for (size_t at = 0; at < pcm.size(); at += 4096) {
        recorder.OggSoundEncode(pcm.data() + at, static_cast<uint32_t>(std::min<size_t>(4096, pcm.size() - at)));
        const std::vector<uint8_t> pages = recorder.TakeEncodedOutput();
        stream.audio.insert(stream.audio.end(), pages.begin(), pages.end());
    }
    recorder.OggRecorderStop(true);
    const std::vector<uint8_t> last = recorder.TakeEncodedOutput();
    stream.audio.insert(stream.audio.end(), last.begin(), last.end());
    return stream;
}

// Runs a tool with its arguments (no shell) and returns the CPU seconds its
// process used, or a negative value when it failed.
double RunTool(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void ReportRealTime(benchmark::State& state, double cpuSeconds)
{
    state.counters["speech_seconds"] = SpeechSeconds();
    if (cpuSeconds <= 0) return;
    state.counters["x_realtime"] = SpeechSeconds() * static_cast<double>(state.iterations()) / cpuSeconds;
}

// A decoder's output of 16-bit samples, against the minute it was given: as
// long, within the last page's fraction of a second.
void CheckDecoded(benchmark::State& state, std::size_t sampleBytes, int channels, int rate)
{
    const double seconds = static_cast<double>(sampleBytes) / 2 / channels / rate;
    if (seconds < SpeechSeconds() - 0.5 || seconds > SpeechSeconds() + 0.5)
        state.SkipWithError("the decoder gave back another length of speech");
}

bool HaveSpeech(benchmark::State& state)
{
    if (!Speech().empty()) return true;
    state.SkipWithError("no speech sample (espeak-ng and sox make it at build time)");
    return false;
}

void BM_OggRecorderEncode(benchmark::State& state)
{
    if (!HaveSpeech(state)) return;
    WorkFolder();
    double cpu = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(Encode());
        const double used = ThreadCpuSeconds() - start;
        state.SetIterationTime(used);
        cpu += used;
    }
    ReportRealTime(state, cpu);
}

void BM_OggStreamPlayerDecode(benchmark::State& state)
{
    if (!HaveSpeech(state)) return;
    WorkFolder();
    const Stream stream = Encode();
    double cpu = 0;
    std::size_t played = 0;
    platform::audio::PcmFormat format;
    for (auto _ : state) {
        platform::audio::ScriptedAudio output;
        const double start = ThreadCpuSeconds();
        quillbay::OggStreamPlayer decoder(&output);
        decoder.OpenStream(static_cast<uint32_t>(stream.header.size()), stream.header.data());
        decoder.RestartOutput();
        // In pieces, as the voice arrives: a player handed half a minute at
        // once keeps no more of it than its queue holds.
        for (size_t at = 0; at < stream.audio.size(); at += kFeedBytes) {
            const auto n = static_cast<uint32_t>(std::min(kFeedBytes, stream.audio.size() - at));
            decoder.DecodeData(n, stream.audio.data() + at);
        }
        const double used = ThreadCpuSeconds() - start;
        state.SetIterationTime(used);
        cpu += used;
        played = 0;
        for (const platform::audio::ScriptedAudio::PlayedBlock& block : output.Played()) {
            played += block.bytes.size();
            format = block.format;
        }
    }
    ReportRealTime(state, cpu);
    CheckDecoded(state, played, format.channels, format.rate);
}

void BM_OggencQualityOne(benchmark::State& state)
{
    if (!HaveSpeech(state)) return;
    const std::string folder = WorkFolder();
    double cpu = 0;
    for (auto _ : state) {
        const double used = RunTool({"oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", std::to_string(kRate), "-q",
                                     "1", "-o", folder + "oggenc.ogg", folder + "speech.raw"});
        if (used < 0) {
            state.SkipWithError("oggenc did not run (vorbis-tools)");
            return;
        }
        state.SetIterationTime(used);
        cpu += used;
    }
    ReportRealTime(state, cpu);
}

void BM_Oggdec(benchmark::State& state)
{
    if (!HaveSpeech(state)) return;
    const std::string folder = WorkFolder();
    if (RunTool({"oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", std::to_string(kRate), "-q", "1", "-o",
                 folder + "oggdec.ogg", folder + "speech.raw"}) < 0) {
        state.SkipWithError("oggenc did not run (vorbis-tools)");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double used = RunTool({"oggdec", "-Q", "-R", "-o", folder + "oggdec.raw", folder + "oggdec.ogg"});
        if (used < 0) {
            state.SkipWithError("oggdec did not run (vorbis-tools)");
            return;
        }
        state.SetIterationTime(used);
        cpu += used;
    }
    ReportRealTime(state, cpu);
    std::ifstream decoded(folder + "oggdec.raw", std::ios::binary | std::ios::ate);
    CheckDecoded(state, static_cast<std::size_t>(decoded.tellg()), 1, kRate);
}

}  // namespace

int main(int argc, char** argv)
{
    benchratio::TakeShortRun(argc, argv);
    for (const auto& [name, run] : {std::pair{"BM_OggRecorderEncode", &BM_OggRecorderEncode},
                                    std::pair{"BM_OggencQualityOne", &BM_OggencQualityOne},
                                    std::pair{"BM_OggStreamPlayerDecode", &BM_OggStreamPlayerDecode},
                                    std::pair{"BM_Oggdec", &BM_Oggdec}})
        benchmark::RegisterBenchmark(name, run)->UseManualTime()->Unit(benchmark::kMillisecond);
    // The manual times are the sides' CPU times.
    return benchratio::RunAndCompare(
        argc, argv,
        {{"encode, ours / oggenc", "BM_OggRecorderEncode", "BM_OggencQualityOne", true, 0, {"speech_seconds"}, true},
         {"decode, ours / oggdec", "BM_OggStreamPlayerDecode", "BM_Oggdec", true, 0, {"speech_seconds"}, true}});
}

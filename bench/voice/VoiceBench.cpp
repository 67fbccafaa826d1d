// Voice encoding and decoding speed as multiples of real time, measured in
// the CPU time of the one thread doing the work, beside the reference tools
// (oggenc at the same quality, oggdec) on the same minute of 8 kHz speech.
#include "platform/audio/ScriptedAudio.h"
#include "replay/VoiceTool/OggRecorder.h"
#include "replay/support/HostFolder.h"
#include "replay/voice/OggStreamPlayer.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int32_t kRate = 8000;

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
    if (cpuSeconds <= 0) return;
    state.counters["x_realtime"] = SpeechSeconds() * static_cast<double>(state.iterations()) / cpuSeconds;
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
        cpu += ThreadCpuSeconds() - start;
    }
    ReportRealTime(state, cpu);
}

void BM_OggStreamPlayerDecode(benchmark::State& state)
{
    if (!HaveSpeech(state)) return;
    WorkFolder();
    const Stream stream = Encode();
    double cpu = 0;
    for (auto _ : state) {
        platform::audio::ScriptedAudio output;
        const double start = ThreadCpuSeconds();
        quillbay::OggStreamPlayer decoder(&output);
        decoder.OpenStream(static_cast<uint32_t>(stream.header.size()), stream.header.data());
        decoder.RestartOutput();
        decoder.DecodeData(static_cast<uint32_t>(stream.audio.size()), stream.audio.data());
        cpu += ThreadCpuSeconds() - start;
        benchmark::DoNotOptimize(output.Played().size());
    }
    ReportRealTime(state, cpu);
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
        cpu += used;
    }
    ReportRealTime(state, cpu);
}

}  // namespace

BENCHMARK(BM_OggRecorderEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggencQualityOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggStreamPlayerDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oggdec)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

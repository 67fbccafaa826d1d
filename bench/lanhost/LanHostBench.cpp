// The LAN host replaying a generated recording (lobby, loading, then one
// action packet every 100 ms) to the stand-in War3 on loopback, on the
// machine's real clocks, at speed 0.5, 1.0 and 2.0.
//
// Host side: the library with its War3 service thread, its log written to a
// file as in use. Measuring side: the stand-in War3 stamps each packet's
// arrival; every paced action packet is compared with its due time (the
// arrival of the game's first action packet plus the recorded distance,
// divided by the speed).
// Reported: the distribution of (arrival - due) in ms, the lateness of the
// last packet, and the service thread's CPU time per minute of real time,
// each beside its goal (p99 <= 2 ms, last <= 1 ms). The recording lasts 10
// minutes unless LANHOST_BENCH_MINUTES says otherwise (a full run takes 35
// minutes of wall time). Every speed must bring every action packet of the
// recording. The short run plays one second of actions at each speed.
#include "replay/app/Exports.h"
#include "replay/app/LibraryConfig.h"
#include "replay/app/ReplayVoiceApp.h"
#include "replay/service/War3Server.h"
#include "replay/support/HostFolder.h"
#include "replay/support/Library.h"
#include "testkit/war3/SampleReplay.h"
#include "testkit/war3/StandInWar3.h"
#include "testkit/war3/War3Packets.h"

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"

#include <algorithm>
#include <chrono>
#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace war3 = testkit::war3;

constexpr uint32_t kActionIntervalMs = 100;
constexpr int32_t kVid = 1;
constexpr size_t kBlockBytes = 4096;
constexpr double kGoalP99Ms = 2.0;
constexpr double kGoalLastMs = 1.0;

// The milliseconds of actions the recording holds.
uint32_t ActionsMs()
{
    if (benchratio::ShortRun()) return 1000;
    const char* text = std::getenv("LANHOST_BENCH_MINUTES");
    const int minutes = text == nullptr ? 10 : std::atoi(text);
    return static_cast<uint32_t>(std::max(1, minutes)) * 60000;
}

// A loopback port that TCP and UDP can both bind right now.
uint16_t FreePort()
{
    for (;;) {
        int tcp = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length);
        int udp = socket(AF_INET, SOCK_DGRAM, 0);
        const bool free = bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(udp);
        close(tcp);
        if (free) return ntohs(address.sin_port);
    }
}

// CPU seconds (user + system) of the process's thread named `name`.
double ThreadCpuSeconds(const std::string& name)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0;
    double seconds = 0;
    while (dirent* entry = readdir(tasks)) {
        const std::string base = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream comm(base + "/comm");
        std::string threadName;
        if (!std::getline(comm, threadName) || threadName != name) continue;
        std::ifstream stat(base + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        seconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    closedir(tasks);
    return seconds;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void BM_PacedReplay(benchmark::State& state)
{
    const float speed = static_cast<float>(state.range(0)) / 2.0f;
    const uint32_t actionsMs = ActionsMs();
    char folder[] = "/tmp/lanhost-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    quillbay::SetHostFolder(std::string(folder) + "/");

    for (auto _ : state) {
        testkit::StandInWar3 game({.lanPort = 0});
        game.Start();
        quillbay::ResetConfig();
        quillbay::ReplaySettings& settings = quillbay::Config().settings;
        settings.lanPort = FreePort();
        settings.war3LanPort = game.LanPort();
        settings.controlPortFirst = FreePort();
        settings.controlPortLast = settings.controlPortFirst;
        KSW_Initialize();
        KSW_AddVideoServer(1, nullptr, 0);
        const auto packs = testkit::SampleReplay({.gameMs = testkit::sample::kFirstActionsAt + actionsMs,
                                                  .actionIntervalMs = kActionIntervalMs});
        const std::vector<uint8_t> stream = testkit::PackStream(packs);
        KSW_CreateVideo(1, kVid, "bench", 0, 0, 0);
        // In blocks as the video link brings them: a call takes at most 65535 bytes.
        for (size_t at = 0; at < stream.size(); at += kBlockBytes) {
            const size_t n = std::min(kBlockBytes, stream.size() - at);
            KSW_AppendVideoData(1, kVid, stream.data() + at, static_cast<int32_t>(n), 1, 0);
        }
        KSW_AppendVideoDataFinished(1, kVid, 1, 0);
        KSW_StartVideo(1);
        const double cpuBefore = ThreadCpuSeconds(quillbay::War3Server::kThreadName);
        const auto wallBefore = std::chrono::steady_clock::now();

        game.Connect(settings.lanPort);
        game.Join(kVid);
        while (KSW_GetSpeed(1, 0) < speed) KSW_SpeedUp(1, 0);
        while (KSW_GetSpeed(1, 0) > speed) KSW_SpeedDown(1, 0);
        const size_t actionCount = static_cast<size_t>(actionsMs) / kActionIntervalMs + 1;
        const auto limit = std::chrono::milliseconds(static_cast<int64_t>(actionsMs / speed)) + 60s;
        testkit::StandInWar3::WaitFor([&] { return game.CountGamePackets(war3::kGameOver) > 0; }, limit);
        const double cpuSeconds = ThreadCpuSeconds(quillbay::War3Server::kThreadName) - cpuBefore;
        const double wallMinutes = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count() / 60.0;

        std::vector<testkit::RecordedPacket> actions;
        for (const auto& packet : game.GamePackets()) {
            if (packet.Type() == war3::kActions) actions.push_back(packet);
        }
        KSW_EndVideo(1);
        KSW_Destroy();
        if (actions.size() != actionCount) {
            state.SkipWithError("the replay did not reach its end");
            break;
        }
        // The first action packet goes out at once and anchors the clock.
        std::vector<double> lateness;
        for (size_t i = 1; i < actions.size(); ++i) {
            const double due = static_cast<double>(i * kActionIntervalMs) / speed;
            const double actual =
                std::chrono::duration<double, std::milli>(actions[i].arrival - actions[0].arrival).count();
            lateness.push_back(actual - due);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(actions.back().arrival - actions.front().arrival).count());
        state.counters["late_min_ms"] = *std::min_element(lateness.begin(), lateness.end());
        state.counters["late_p50_ms"] = Percentile(lateness, 0.50);
        state.counters["late_p90_ms"] = Percentile(lateness, 0.90);
        state.counters["late_p99_ms"] = Percentile(lateness, 0.99);
        state.counters["goal_p99_ms"] = kGoalP99Ms;
        state.counters["late_max_ms"] = *std::max_element(lateness.begin(), lateness.end());
        state.counters["late_last_ms"] = lateness.back();
        state.counters["goal_last_ms"] = kGoalLastMs;
        state.counters["cpu_ms_per_real_min"] = cpuSeconds * 1000.0 / wallMinutes;
        state.counters["packs"] = static_cast<double>(actions.size());
    }
    quillbay::ResetConfig();
    quillbay::SetHostFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char** argv)
{
    benchratio::TakeShortRun(argc, argv);
    // The argument is twice the speed.
    benchmark::RegisterBenchmark("BM_PacedReplay", BM_PacedReplay)
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    return benchratio::RunAndCompare(argc, argv, {});
}

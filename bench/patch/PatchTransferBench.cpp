// The resumable patch transfer of a 200 MB package from the package host on
// loopback, next to curl fetching the same file from the same host in the
// same run: from nothing, and resumed with half of it already there. The host
// serves from a thread of its own; when the program may use two cores or more
// (run it under "taskset -c N,M"), the host keeps to the last of them and both
// our transfer and curl (a child of the benchmark's thread) to the first, so
// each client has the same free core. Times are wall-clock: curl works in a
// process of its own. The goal: our transfer at least as fast as curl.
#include "launch/core/PatchDownloader.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterShell.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/update/PatchHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 kPackageSize = 200 * 1024 * 1024;
const QString kName = QStringLiteral("p_1_0_2_7.exe");

class QuietShell final : public launcher::UpdaterShell {
public:
    void SetStatus(const QString&) override {}
    void SetCaption(const QString&) override {}
    void ShowMessage(const QString&, Icon, const QString&) override {}
    void MakeVisible() override {}
    void ShowDownloadLink() override {}
    void ShowProgress(const QString&, double) override {}
    void SetFixedStatus(const QString&) override {}
    void EndProgram() override {}
};

// The CPUs the program may use, in order.
std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// Keeps the calling thread (and what it starts) to one CPU.
void PinTo(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof(set), &set);
}

// The package host with an event loop on a thread of its own.
class HostThread {
public:
    HostThread(const QByteArray& package, int cpu) {
        thread_.reset(QThread::create([this, package, cpu] {
            if (cpu >= 0) PinTo(cpu);
            testkit::PatchHost host;
            host.PutPackage(kName, package);
            host.Listen();
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                url_ = host.Url(kName);
                ready_ = true;
            }
            ready.notify_all();
            QEventLoop loop;
            loop.exec();
        }));
        thread_->start();
        std::unique_lock<std::mutex> lock(mutex_);
        ready.wait(lock, [this] { return ready_; });
    }
    ~HostThread() {
        thread_->quit();
        thread_->wait();
    }

    QString Url() const { return url_; }

private:
    std::unique_ptr<QThread> thread_;
    std::mutex mutex_;
    std::condition_variable ready;
    bool ready_ = false;
    QString url_;
};

// A program folder and the package host, made once for every benchmark.
struct Setting {
    QTemporaryDir folder;
    QByteArray package;
    std::unique_ptr<HostThread> host;

    Setting() {
        package.resize(kPackageSize);
        for (qint64 i = 0; i < kPackageSize; ++i) package[i] = static_cast<char>((i * 2654435761u) >> 24);
        const std::vector<int> cpus = AllowedCpus();
        const bool split = cpus.size() >= 2;
        host = std::make_unique<HostThread>(package, split ? cpus.back() : -1);
        if (split) PinTo(cpus.front());
        std::printf("package host %s\n", split ? "on a core of its own" : "sharing the one core with the client");
        platform::SetProgramFolder(folder.path());
        QDir().mkpath(folder.path() + QStringLiteral("/patch"));
    }
    QString File() const { return folder.path() + QStringLiteral("/patch/") + kName; }
    // Leaves the first `held` bytes of the package in the patch folder.
    void Hold(qint64 held) const {
        QFile::remove(File());
        if (held == 0) return;
        QFile file(File());
        file.open(QIODevice::WriteOnly);
        file.write(package.constData(), held);
    }
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

void RunUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void BM_ResumableTransfer(benchmark::State& state) {
    Setting& setting = TheSetting();
    const qint64 held = state.range(0) * 1024 * 1024;
    QuietShell shell;
    for (auto _ : state) {
        state.PauseTiming();
        setting.Hold(held);
        launcher::UpdateState& run = launcher::UpdateRun();
        run = {};
        run.PatchLength = static_cast<int32_t>(kPackageSize);
        run.PatchSourceCount = 1;
        run.PatchSources = {launcher::MirrorEntry{setting.host->Url(), launcher::MirrorEntry::kUntried}};
        bool done = false;
        bool failed = false;
        launcher::PatchDownloader downloader(shell, {}, {[&] { done = true; }, [&] { failed = true; }});
        // The window's timer at 1 ms, so the connect is seen at once.
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { downloader.Timer1_Timer(); });
        state.ResumeTiming();
        ticker.start(1);
        downloader.StartPatchDownload();
        RunUntil([&] { return done || failed; });
        if (failed || QFile(setting.File()).size() != kPackageSize) state.SkipWithError("the transfer failed");
    }
    state.SetBytesProcessed(state.iterations() * (kPackageSize - held));
}

void BM_Curl(benchmark::State& state) {
    Setting& setting = TheSetting();
    const qint64 held = state.range(0) * 1024 * 1024;
    for (auto _ : state) {
        state.PauseTiming();
        setting.Hold(held);
        QProcess curl;
        QStringList arguments{QStringLiteral("-s"), QStringLiteral("-o"), setting.File()};
        if (held > 0) arguments << QStringLiteral("-C") << QStringLiteral("-");
        arguments << setting.host->Url();
        state.ResumeTiming();
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForStarted()) {
            state.SkipWithError("curl could not start");
            return;
        }
        RunUntil([&] { return curl.state() == QProcess::NotRunning; });
        if (curl.exitCode() != 0 || QFile(setting.File()).size() != kPackageSize) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * (kPackageSize - held));
}

// The argument is the megabytes already in the patch folder.
BENCHMARK(BM_ResumableTransfer)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Curl)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Notes the wall-clock seconds per iteration of every run, by its name.
class WallClockReporter : public benchmark::ConsoleReporter {
public:
    WallClockReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions reported as aggregates only: their median stands for them.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations <= 0) continue;
            seconds_[run.run_name.function_name + '/' + run.run_name.args].push_back(run.real_accumulated_time /
                                                                                     static_cast<double>(run.iterations));
        }
    }

    // Median wall-clock seconds per iteration; 0 when it did not run.
    double Median(const std::string& name) const {
        const auto it = seconds_.find(name);
        if (it == seconds_.end()) return 0;
        std::vector<double> values = it->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    WallClockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    constexpr double kGoal = 1.0;
    for (const char* held : {"0", "100"}) {
        const double ours = reporter.Median(std::string("BM_ResumableTransfer/") + held);
        const double curl = reporter.Median(std::string("BM_Curl/") + held);
        if (ours <= 0 || curl <= 0) continue;
        std::printf("patch transfer, %s MB held, ours / curl: %.2fx the speed (goal >= %.2fx) %s\n", held, curl / ours,
                    kGoal, curl / ours >= kGoal ? "met" : "MISSED");
    }
    return 0;
}

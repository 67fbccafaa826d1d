// The resumable patch transfer of a 200 MB package from the package host on
// loopback, next to curl fetching the same file from the same host in the
// same run: from nothing, and resumed with half of it already there.
#include "launch/core/PatchDownloader.h"
#include "launch/core/UpdateState.h"
#include "launch/core/UpdaterShell.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/update/PatchHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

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

// The package host and a program folder, made once for every benchmark.
struct Setting {
    QTemporaryDir folder;
    testkit::PatchHost host;
    QByteArray package;

    Setting() {
        package.resize(kPackageSize);
        for (qint64 i = 0; i < kPackageSize; ++i) package[i] = static_cast<char>((i * 2654435761u) >> 24);
        host.PutPackage(kName, package);
        host.Listen();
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
        run.PatchSources = {launcher::MirrorEntry{setting.host.Url(kName), launcher::MirrorEntry::kUntried}};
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
        arguments << setting.host.Url(kName);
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

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

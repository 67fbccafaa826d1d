// The main window's first load (every skin picture read from disk and
// decoded, the controls made and placed, the outline cut) beside a later
// set-up of the loaded window (initFrame, every picture from the warm
// cache), in the same run. The outside libraries are absent, as on a
// machine without them: their steps log and are skipped. The short run makes
// each once.
#include "client/catalog/CatalogLoader.h"
#include "client/app/MainLibraries.h"
#include "client/catalog/LoginGrants.h"
#include "client/app/MainWindowInstalls.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/app/frmMain.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using korvath::frmMain;

void Fresh() {
    korvath::ReleaseMsgBoxes();
    korvath::UiKit() = {};
    korvath::ShellMain() = {};
    korvath::ProgramWindows() = {};
    korvath::MyLogin() = {};
    korvath::SkinImageList().SetPath(QStringLiteral(KORVATH_PROGRAM_DIR "\\skin\\"));
}

std::unique_ptr<frmMain> LoadedWindow() {
    auto window = std::make_unique<frmMain>(korvath::MainLibraries{}, QStringLiteral("127.0.0.1:9"));
    korvath::InstallMainWindowCalls(*window);
    window->SetScreenPixels(QSize(1920, 1080));
    window->Form_Load();
    return window;
}

void BM_FirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        state.ResumeTiming();
        std::unique_ptr<frmMain> window = LoadedWindow();
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
// The skin is on disk only before the first load of the run.
BENCHMARK(BM_FirstLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WarmInitFrame(benchmark::State& state) {
    Fresh();
    std::unique_ptr<frmMain> window = LoadedWindow();
    for (auto _ : state) window->initFrame();
    window.reset();
}
BENCHMARK(BM_WarmInitFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SetProgramFolder(QStringLiteral(KORVATH_PROGRAM_DIR));
    korvath::SetProgramEndHook([] {});
    korvath::Init_Game_Info();
    const int result = benchratio::RunAndCompare(argc, argv, {});
    korvath::ReleaseMsgBoxes();
    return result;
}

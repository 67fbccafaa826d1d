// The user configuration of a catalogue that holds all 32767 games it
// counts, and of one that claims 32767 and holds one beside its twin that
// claims one: the first start (the file made and read) and the save of a
// log-in (the user's values for every game, then the whole file written).
// Goals: the list claiming 32767 and holding one within 2x of its twin, since
// what it holds is the same; the full list's log-in save within 2x of the
// bare save of the same document (written out, converted to GBK and stored),
// so that setting four values per game stays linear and small beside the
// file it makes.
#include "bench/BenchRatio.h"
#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int32_t kMostGames = 32767;

// A catalogue counting `count` games and holding `held` of them, games 1 … held.
void MakeCatalogue(int32_t count, int32_t held) {
    korvath::CatalogState& catalog = korvath::Catalog();
    catalog = {};
    catalog.GameList = korvath::OneBasedArray<korvath::GameInfo>::Holding(count, held);
    for (int32_t id = 1; id <= held; ++id) {
        korvath::GameInfo& game = *catalog.GameList.Write(id);
        game.id = id;
        game.name = QStringLiteral("魔兽争霸III");
        game.ex = QStringLiteral("War3.exe");
    }
}

// A program folder of its own for each run of a case, without a configuration file.
class ProgramFolder {
public:
    ProgramFolder() {
        if (!dir_.isValid()) std::abort();
        platform::SetProgramFolder(dir_.path());
    }
    void RemoveConfig() const { QFile::remove(dir_.filePath(QStringLiteral("userconfig.xml"))); }

private:
    QTemporaryDir dir_;
};

void FirstStart(benchmark::State& state, int32_t count, int32_t held) {
    MakeCatalogue(count, held);
    const ProgramFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.RemoveConfig();
        korvath::UserConfig() = {};
        state.ResumeTiming();
        korvath::InitCfg(2);
    }
    korvath::UserConfig() = {};
}

// A logged-in user whose first save made his attributes; the timed saves
// find them. `bare` times the document's own save instead.
void LoginSave(benchmark::State& state, int32_t count, int32_t held, bool bare = false) {
    MakeCatalogue(count, held);
    const ProgramFolder folder;
    korvath::UserConfig() = {};
    korvath::InitCfg(2);
    korvath::ShellMain().SavePwdTag = 2;
    korvath::ShellMain().MyInfo.pwd = QStringLiteral("0123456789abcdef0123456789abcdef");
    korvath::SetCfg(QStringLiteral("tester_1"));
    korvath::SaveUserCfg();
    for (auto _ : state) {
        if (bare) {
            if (!korvath::UserConfig().UserCfgXml->SaveFiles().ok()) std::abort();
        } else {
            korvath::SaveUserCfg();
        }
    }
    korvath::UserConfig() = {};
}

void BM_FirstStartClaimsOne(benchmark::State& state) { FirstStart(state, 1, 1); }
void BM_FirstStartClaims32767HoldsOne(benchmark::State& state) { FirstStart(state, kMostGames, 1); }
void BM_FirstStartHolds32767(benchmark::State& state) { FirstStart(state, kMostGames, kMostGames); }
void BM_LoginSaveClaimsOne(benchmark::State& state) { LoginSave(state, 1, 1); }
void BM_LoginSaveClaims32767HoldsOne(benchmark::State& state) { LoginSave(state, kMostGames, 1); }
void BM_LoginSaveHolds32767(benchmark::State& state) { LoginSave(state, kMostGames, kMostGames); }
void BM_BareSaveHolds32767(benchmark::State& state) { LoginSave(state, kMostGames, kMostGames, true); }

BENCHMARK(BM_FirstStartClaimsOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstStartClaims32767HoldsOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstStartHolds32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginSaveClaimsOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoginSaveClaims32767HoldsOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoginSaveHolds32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSaveHolds32767)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<benchratio::Comparison> comparisons{
        {"first start, claims 32767 holding 1 / claims 1", "BM_FirstStartClaims32767HoldsOne", "BM_FirstStartClaimsOne",
         false, 2.0},
        {"log-in save, claims 32767 holding 1 / claims 1", "BM_LoginSaveClaims32767HoldsOne", "BM_LoginSaveClaimsOne",
         false, 2.0},
        {"log-in save of all 32767 games / the bare save of its file", "BM_LoginSaveHolds32767",
         "BM_BareSaveHolds32767", false, 2.0}};
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

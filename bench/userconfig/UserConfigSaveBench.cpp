// The user configuration of a catalogue that holds all 32767 games it
// counts, and of one that claims 32767 and holds one beside its twin that
// claims one: the first start (the file made and read) and the save of a
// log-in (the user's values for every game, then the whole file written).
// Goals: the list claiming 32767 and holding one within 2x of its twin, since
// what it holds is the same; the full list's log-in save within 2x of the
// bare save of the same document (written out, converted to GBK and stored),
// so that setting four values per game stays linear and small beside the
// file it makes. Twins must write the same file, and the log-in save the same
// file as its bare save. The short run fills a list of 1,000 games where the
// full run fills 32767.
#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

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
    void RemoveConfig() const { QFile::remove(File()); }
    QString File() const { return dir_.filePath(QStringLiteral("userconfig.xml")); }

private:
    QTemporaryDir dir_;
};

// The file a side wrote, for a catalogue stating `stated` games.
void Report(benchmark::State& state, const ProgramFolder& folder, int32_t stated) {
    QFile file(folder.File());
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("no configuration was written");
    // The games the file keeps, less the count it states, which is the
    // catalogue's and differs between twins.
    const QByteArray kept = file.readAll().replace("<Game n=\"" + QByteArray::number(stated) + "\">", "<Game>");
    state.counters["file"] = benchratio::Digest().Text(kept).Value();
}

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
    Report(state, folder, count);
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
    Report(state, folder, count);
    korvath::UserConfig() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    const int32_t all = benchratio::ShortRun() ? 1000 : kMostGames;
    const std::string n = std::to_string(all);
    const auto add = [](const std::string& name, auto run, benchmark::TimeUnit unit) {
        benchmark::RegisterBenchmark(name.c_str(), run)->Unit(unit);
    };
    add("BM_FirstStartClaimsOne", [](benchmark::State& s) { FirstStart(s, 1, 1); }, benchmark::kMicrosecond);
    add("BM_FirstStartClaims32767HoldsOne", [](benchmark::State& s) { FirstStart(s, kMostGames, 1); },
        benchmark::kMicrosecond);
    add("BM_FirstStartHolds" + n, [all](benchmark::State& s) { FirstStart(s, all, all); }, benchmark::kMillisecond);
    add("BM_LoginSaveClaimsOne", [](benchmark::State& s) { LoginSave(s, 1, 1); }, benchmark::kMicrosecond);
    add("BM_LoginSaveClaims32767HoldsOne", [](benchmark::State& s) { LoginSave(s, kMostGames, 1); },
        benchmark::kMicrosecond);
    add("BM_LoginSaveHolds" + n, [all](benchmark::State& s) { LoginSave(s, all, all); }, benchmark::kMillisecond);
    add("BM_BareSaveHolds" + n, [all](benchmark::State& s) { LoginSave(s, all, all, true); }, benchmark::kMillisecond);
    const std::vector<benchratio::Comparison> comparisons{
        {"first start, claims 32767 holding 1 / claims 1", "BM_FirstStartClaims32767HoldsOne", "BM_FirstStartClaimsOne",
         false, 2.0, {"file"}},
        {"log-in save, claims 32767 holding 1 / claims 1", "BM_LoginSaveClaims32767HoldsOne", "BM_LoginSaveClaimsOne",
         false, 2.0, {"file"}},
        {"log-in save of all " + n + " games / the bare save of its file", "BM_LoginSaveHolds" + n,
         "BM_BareSaveHolds" + n, false, 2.0, {"file"}}};
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

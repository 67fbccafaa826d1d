// The user configuration of a catalogue that holds all 32767 games it
// counts, and of one that claims 32767 and holds one beside its twin that
// claims one: the first start (the file made and read) and the save of a
// log-in (the user's values for every game, then the whole file written).
// The start's read of a saved file whose game and user lists state 32767
// and hold 2 games and 5 users, beside the file stating what it holds.
// Goals: the list claiming 32767 and holding one within 2x of its twin, since
// what it holds is the same; the full list's log-in save within 2x of the
// bare save of the same document (written out, converted to GBK and stored),
// so that setting four values per game stays linear and small beside the
// file it makes. Twins must write the same file (or read the same values), and the log-in save the same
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

// A saved file whose lists state `games` games and `users` users and hold
// games 1 and 2 and users 1 … 5, each user with his values for both games.
QByteArray SavedFile(int32_t games, int32_t users) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<root>\r\n<Ver v=\"2\"/>\r\n<Ser s=\"1\"/>\r\n<Game n=\"" + QByteArray::number(games) + "\">\r\n";
    for (int k = 1; k <= 2; ++k) {
        const QByteArray id = QByteArray::number(k);
        xml += "<g" + id + " id=\"" + id + "\" exe=\"War3.exe\" gamepath=\"/home/user/games/war3\" args=\"-window\"/>\r\n";
    }
    xml += "</Game>\r\n<User n=\"" + QByteArray::number(users) + "\" list=\"3,1,2,5,4\">\r\n";
    for (int s = 1; s <= 5; ++s) {
        const QByteArray u = QByteArray::number(s);
        xml += "<u" + u + " name=\"tester_" + u + "\" lastroom=\"Game1_R2\" pwd=\"0123456789abcdef0123456789abcdef\"";
        for (int k = 1; k <= 2; ++k) {
            const QByteArray g = QByteArray::number(k);
            xml += " keycode" + g + "=\"81,87,69,65,83,68\" showhp" + g + "=\"1\" showhpEmy" + g + "=\"1\" bwin" + g + "=\"0\"";
        }
        xml += "/>\r\n";
    }
    return xml + "</User>\r\n</root>\r\n";
}

// The start's read of a saved file: the version check, the load and the read.
void ReadSaved(benchmark::State& state, int32_t games, int32_t users) {
    MakeCatalogue(2, 2);
    const ProgramFolder folder;
    const QByteArray bytes = SavedFile(games, users);
    const auto read = [&] {
        state.PauseTiming();
        QFile file(folder.File());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
        file.close();
        korvath::UserConfig() = {};
        state.ResumeTiming();
        korvath::InitCfg(2);
    };
    for (auto _ : state) read();
    benchratio::Digest digest;
    const korvath::UserConfigState& config = korvath::UserConfig();
    digest.Number(config.ServerLineIdx).Number(config.CurUserCfgIdx).Number(config.UserCfgCount());
    for (const int16_t slot : config.UserCfgOrder) digest.Number(slot);
    for (const auto [position, user] : config.UserCfgList.Held()) {
        digest.Number(position).Text(user.name).Text(user.lastroom).Text(user.pwd);
        for (const auto [k, showhp] : user.showhp.Held()) digest.Number(k).Number(showhp);
    }
    for (const auto [position, game] : config.GameCfgList.Held()) digest.Number(position).Number(game.id).Text(game.gamepath);
    state.counters["read"] = digest.Value();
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
    add("BM_ReadSavedStating32767", [](benchmark::State& s) { ReadSaved(s, kMostGames, kMostGames); }, benchmark::kMicrosecond);
    add("BM_ReadSavedStatingWhatItHolds", [](benchmark::State& s) { ReadSaved(s, 2, 5); }, benchmark::kMicrosecond);
    const std::vector<benchratio::Comparison> comparisons{
        {"start's read, stating 32767 games and users / stating what it holds", "BM_ReadSavedStating32767",
         "BM_ReadSavedStatingWhatItHolds", false, 2.0, {"read"}},
        {"first start, claims 32767 holding 1 / claims 1", "BM_FirstStartClaims32767HoldsOne", "BM_FirstStartClaimsOne",
         false, 2.0, {"file"}},
        {"log-in save, claims 32767 holding 1 / claims 1", "BM_LoginSaveClaims32767HoldsOne", "BM_LoginSaveClaimsOne",
         false, 2.0, {"file"}},
        {"log-in save of all " + n + " games / the bare save of its file", "BM_LoginSaveHolds" + n,
         "BM_BareSaveHolds" + n, false, 2.0, {"file"}}};
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

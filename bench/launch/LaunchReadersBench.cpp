// The updater's readers of what the update service and a patch package bring,
// each at the bound its count may state beside a twin that states what it
// holds, or at a larger size beside a smaller one, in one run:
// - the version reply offering a patch of 3 sources while stating 32767,
//   beside the reply stating its 3 (ParseVersionReply, then the check of a
//   current list of one game and the patch transfer's start on a fake
//   socket); goal at most 2x its CPU time and 20 MB more memory;
// - "gamelist.xml" stating 32767 games and holding 3, beside the list
//   stating its 3 (CheckGameFiles, every game's file current); the same
//   goals;
// - a list of 3,000 games whose files all need fetching, beside one of 300:
//   every game's request and its answer (DownloadNextGame, DownloadGameXml
//   and the answer's handling), the answers handed over as the download
//   control hands them; goal per game at most 2x;
// - a patch package whose INI block states 32767 folders, registrations and
//   deletions and holds 3 of each, behind a block filled with comment lines,
//   beside its twin stating 4: the check before anything is written
//   (PackageTable::Read), which refuses both; goal at most 2x;
// - the start's reading of the file list an earlier version's release left
//   (EarlierTemporaries), stating 32767 files and holding 3, beside its twin
//   stating the 3 it holds; goal at most 2x.
// Both sides of a comparison must make the same requests, entries, folders,
// refusals and temporaries. The log is kept nowhere. The short run reads
// lists of 30 and 10 games for the fetches and a block with fewer comment
// lines.
#include "bench/BenchRatio.h"
#include "client/support/ErrorLog.h"
#include "launch/core/Md5Files.h"
#include "launch/core/PackageRelease.h"
#include "launch/core/PackageTable.h"
#include "launch/core/RandomSource.h"
#include "launch/core/UpdateConfig.h"
#include "launch/core/UpdateState.h"
#include "launch/core/Updater.h"
#include "launch/core/UpdaterServices.h"
#include "platform/net/FakeSocketControl.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/update/SilentUpdaterShell.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using launcher::GameXmlEntry;
using launcher::PackageRelease;

constexpr int kStated = 32767;
constexpr int kHeld = 3;

// Always the first choice, so that both sides choose alike.
class FirstChoice final : public launcher::RandomSource {
public:
    void Seed() override {}
    double Next() override { return 0; }
};

launcher::UpdaterServices Services() {
    launcher::UpdaterServices services;
    services.random = std::make_shared<FirstChoice>();
    services.startProgram = [](const QString&, const QStringList&) { return true; };
    services.openUrl = [](const QUrl&) { return false; };
    services.bringWindowToFront = [](const QString&) { return false; };
    services.sockets = [](int protocol) { return std::make_unique<platform::FakeSocketControl>(protocol); };
    return services;
}

launcher::UpdateConfig Config() {
    launcher::UpdateConfig config;
    // A closed port on loopback: no request leaves the machine, and no event
    // loop runs to send one.
    config.webHost = QStringLiteral("127.0.0.1:9");
    return config;
}

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

const QByteArray kSource = "http://127.0.0.1:9/games/";

QByteArray GameFile(int k) { return "<game id=\"" + QByteArray::number(k) + "\" name=\"game " + QByteArray::number(k) + "\"/>"; }

// "gamelist.xml" stating `stated` games and holding games 1 … `held`, each
// with one source.
QByteArray GameList(int stated, int held) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<gamelist>\r\n  <game n=\"" +
                     QByteArray::number(stated) + "\"/>\r\n";
    for (int k = 1; k <= held; ++k) {
        xml += "  <g" + QByteArray::number(k) + " m=\"" + Md5(GameFile(k)) + "\"><s a=\"" + kSource + "\"/></g" +
               QByteArray::number(k) + ">\r\n";
    }
    return xml + "</gamelist>\r\n";
}

// A program folder of its own: "gamelist.xml", and the game files 1 …
// `current` as the list wants them.
struct Program {
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QDir(dir.path()).mkpath(QFileInfo(Path(name)).path());
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
};

std::unique_ptr<Program> ProgramWithList(int stated, int held, int current) {
    auto program = std::make_unique<Program>();
    program->Write(QStringLiteral("gamelist.xml"), GameList(stated, held));
    for (int k = 1; k <= current; ++k) program->Write(QStringLiteral("g%1/%1.xml").arg(k), GameFile(k));
    return program;
}

// What the run holds after the check: every game position with a state or a
// source, and the patch sources that name an address.
double RunDigest() {
    benchratio::Digest digest;
    const launcher::UpdateState& run = launcher::UpdateRun();
    for (const GameXmlEntry& entry : run.GameXmlEntries) {
        if (entry.State == GameXmlEntry::kNothingToDo && entry.Md5.isEmpty()) continue;
        digest.Number(entry.GameNo).Number(entry.State).Text(entry.Md5);
        for (const launcher::MirrorEntry& source : entry.Sources) digest.Text(source.Url).Number(source.State);
    }
    for (const auto& [position, source] : run.PatchSources.Held()) {
        if (!source.Url.isEmpty()) digest.Number(position).Text(source.Url).Number(source.State);
    }
    digest.Text(run.PatchUrl).Number(run.PatchLength);
    return digest.Value();
}

// A version reply offering a patch from sources 1 … kHeld, stating `stated`;
// the list's MD5 is the current list's.
QString VersionReply(int stated, const QByteArray& listMd5) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?><r><ve t=\"1\" len=\"2048\" s=\"" +
                     QByteArray::number(stated) + "\"";
    for (int i = 1; i <= kHeld; ++i) xml += " d" + QByteArray::number(i) + "=\"http://127.0.0.1:9/patch/p" + QByteArray::number(i) + ".exe\"";
    return QString::fromLatin1(xml + " md5=\"" + listMd5 + "\"/></r>");
}

void BM_VersionReply(benchmark::State& state, int stated) {
    const auto program = ProgramWithList(1, 1, 1);
    platform::SetProgramFolder(program->dir.path());
    const QString reply = VersionReply(stated, Md5(GameList(1, 1)));
    testkit::SilentShell shell;
    launcher::Updater updater(shell, Config(), Services());
    const auto read = [&] {
        launcher::UpdateRun() = {};
        updater.ResetMirrorTable();
        if (!updater.ParseVersionReply(reply)) state.SkipWithError("the reply was not read");
    };
    const double before = benchratio::InUseMegabytes();
    read();
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    for (auto _ : state) read();
    state.counters["run"] = RunDigest();
}

void BM_GameList(benchmark::State& state, int stated) {
    const auto program = ProgramWithList(stated, kHeld, kHeld);
    platform::SetProgramFolder(program->dir.path());
    testkit::SilentShell shell;
    launcher::Updater updater(shell, Config(), Services());
    const auto check = [&] {
        launcher::UpdateRun() = {};
        updater.CheckGameFiles();
    };
    const double before = benchratio::InUseMegabytes();
    check();
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    for (auto _ : state) check();
    state.counters["run"] = RunDigest();
}

// Every game of a list of `games` fetched: the check asks for the first, and
// each answer, handed over as the download control hands it, for the next.
void BM_GameDownloads(benchmark::State& state, int games) {
    const auto program = ProgramWithList(games, games, 0);
    platform::SetProgramFolder(program->dir.path());
    int64_t answered = 0;
    for (auto _ : state) {
        launcher::UpdateRun() = {};
        testkit::SilentShell shell;
        launcher::Updater updater(shell, Config(), Services());
        updater.CheckGameFiles();
        for (int k = 1; k <= games; ++k) {
            emit updater.fileDownload().DataArrive(12, QStringLiteral("GameXml_%1_0").arg(k), 4, QString(), QByteArray());
            ++answered;
        }
        state.PauseTiming();
        for (const GameXmlEntry& entry : launcher::UpdateRun().GameXmlEntries) {
            if (entry.State != GameXmlEntry::kDownloaded) state.SkipWithError("a game was not fetched");
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(answered);
    state.counters["fetched_per_pass"] = games;
}

// A patch package's INI block: `comments` comment lines, then its version
// and the lists, each stating `stated` and holding three entries; no file.
QByteArray IniBlock(int comments, int stated) {
    QByteArray ini;
    for (int i = 0; i < comments; ++i) ini += ";\r\n";
    const QByteArray n = QByteArray::number(stated);
    ini += "[version]\r\nver=1.0.0.1\r\n[file]\r\nnum=0\r\n";
    ini += "[folder]\r\nnum=" + n + "\r\n1=data\r\n2=data\\maps\r\n3=data\\skin\r\n";
    ini += "[reggame]\r\nnum=" + n + "\r\n1=a.ocx\r\n2=b.ocx\r\n3=c.ocx\r\n";
    ini += "[regsys]\r\nnum=" + n + "\r\n1=d.ocx\r\n2=e.ocx\r\n3=f.ocx\r\n";
    ini += "[kill]\r\nnum=" + n + "\r\n1=old1.tmp\r\n2=old2.tmp\r\n3=data\\old3.tmp\r\n";
    return ini;
}

// The file list an earlier version's release left: `stated` files, three
// of them listed.
QByteArray RecordBlock(int comments, int stated) {
    QByteArray ini;
    for (int i = 0; i < comments; ++i) ini += ";\r\n";
    return ini + "[file]\r\nnum=" + QByteArray::number(stated) + "\r\n1=Korvath.xxx\r\n2=launch\r\n3=skin\\a.gif\r\n";
}

// Comment lines that leave room in the block for the lists.
int Comments() { return benchratio::ShortRun() ? 2000 : 30000; }

void BM_CheckPackage(benchmark::State& state, int stated) {
    QByteArray block = IniBlock(Comments(), stated);
    block.resize(PackageRelease::kIniBlocks * PackageRelease::kPackageBlock, '\0');
    const qint64 length = PackageRelease::kDataBlock * PackageRelease::kPackageBlock;
    QString refusal;
    bool refused = false;
    for (auto _ : state) {
        refused = !launcher::PackageTable::Read(block, length, QStringLiteral("1.0.0.0"), refusal).has_value();
    }
    state.counters["refused"] = refused ? 1 : 0;
}

void BM_Temporaries(benchmark::State& state, int stated) {
    const QByteArray block = RecordBlock(Comments(), stated);
    const Program program;
    QStringList temporaries;
    for (auto _ : state) temporaries = PackageRelease::EarlierTemporaries(program.dir.path(), block);
    benchratio::Digest digest;
    for (const QString& path : temporaries) digest.Text(QDir(program.dir.path()).relativeFilePath(path));
    state.counters["temporaries"] = digest.Value();
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::MemoryComparison> memory;
    const std::string held = std::to_string(kHeld);
    const auto pair = [&](const std::string& what, const std::string& name, auto run, const char* same, bool weighed) {
        const std::string claims = name + "/stating32767";
        const std::string twin = name + "/stating" + held;
        benchmark::RegisterBenchmark(claims.c_str(), run, kStated)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(twin.c_str(), run, kHeld)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({what + " stating 32767 holding " + held + " / stating " + held, claims, twin, false, 2.0, {same}});
        if (weighed) memory.push_back({claims, twin, 20.0});
    };
    pair("version reply", "BM_VersionReply", BM_VersionReply, "run", true);
    pair("gamelist.xml", "BM_GameList", BM_GameList, "run", true);
    // Both refused: a count is compared with what the list holds, never walked.
    const std::string checks = "BM_CheckPackage/stating" + std::to_string(kStated);
    const std::string checkTwin = "BM_CheckPackage/stating" + std::to_string(kHeld + 1);
    benchmark::RegisterBenchmark(checks.c_str(), BM_CheckPackage, kStated)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(checkTwin.c_str(), BM_CheckPackage, kHeld + 1)->Unit(benchmark::kMicrosecond);
    comparisons.push_back({"package check stating 32767 holding " + held + " / stating " + std::to_string(kHeld + 1),
                           checks, checkTwin, false, 2.0, {"refused"}});
    pair("earlier release's file list read at start", "BM_Temporaries", BM_Temporaries, "temporaries", false);

    const std::vector<int> sizes = benchratio::Sizes<int>({300, 3000}, {10, 30});
    for (const int games : sizes) {
        benchmark::RegisterBenchmark(("BM_GameDownloads/" + std::to_string(games)).c_str(), BM_GameDownloads, games)
            ->Unit(benchmark::kMillisecond);
    }
    const std::string small = std::to_string(sizes.front());
    const std::string large = std::to_string(sizes.back());
    comparisons.push_back({"games fetched per game, " + large + " / " + small, "BM_GameDownloads/" + large,
                           "BM_GameDownloads/" + small, false, 2.0, {}, false, double(sizes.back()), double(sizes.front())});
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory);
}

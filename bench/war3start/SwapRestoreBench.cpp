// The restore of War3's folder from the swap's record, as the client's start
// makes it when no War3 runs (War3Folder::RestoreRecorded): War3's own
// program file put back from its backup and every file the swap added
// removed, each where the client's own bytes are seen, the record rewritten
// once. A record of the swap as it is made (War3's program moved aside and
// its copy, its two libraries and two run-time files added) beside a record
// of 500 added files, by the time per entry: goal at most 2x, so that a
// record holding more than a handful still costs what it holds (War3's
// folder is listed once per restore, not once per entry).
// Both must leave the folder holding War3's own file alone, and no record.
// The short run restores records of 6 and 51 entries.
#include "bench/BenchRatio.h"
#include "client/game/start/SwapJournal.h"
#include "client/game/start/War3Folder.h"
#include "client/game/start/War3Look.h"
#include "client/support/ErrorLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using korvath::SwapJournal;

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

// What the record says the client left: `bytes` at `path`.
SwapJournal::Entry Holding(SwapJournal::Entry entry, const QByteArray& bytes) {
    entry.swap = 1;
    entry.size = bytes.size();
    entry.digest = QCryptographicHash::hash(bytes, korvath::kWar3Digest).toHex();
    return entry;
}

// War3's folder after a swap that added `added` files: "War3.exe" waits
// under its backup name, the client's copy in its place, and the record
// names them all with the bytes the client left.
void Swapped(const QDir& folder, const SwapJournal& journal, int added) {
    using Entry = SwapJournal::Entry;
    const QString war3 = folder.filePath(QStringLiteral("War3.exe"));
    Write(war3 + QStringLiteral(".bak"), "war3");
    Write(war3, "client");
    QList<Entry> entries{Holding({Entry::Kind::Backup, war3, war3 + QStringLiteral(".bak"), {}}, "war3"),
                         Holding({Entry::Kind::Added, war3, {}, {}}, "client")};
    for (int i = 1; i <= added; ++i) {
        const QString path = folder.filePath(QStringLiteral("added%1.dll").arg(i));
        Write(path, "client");
        entries.append(Holding({Entry::Kind::Added, path, {}, {}}, "client"));
    }
    if (!journal.Record(entries)) std::abort();
}

void BM_Restore(benchmark::State& state, int added) {
    const QTemporaryDir dir;
    const QDir folder(dir.filePath(QStringLiteral("War3")));
    if (!QDir().mkpath(folder.path())) std::abort();
    const SwapJournal journal(dir.filePath(QStringLiteral("war3swap.json")));
    for (auto _ : state) {
        state.PauseTiming();
        Swapped(folder, journal, added);
        state.ResumeTiming();
        korvath::War3Folder::RestoreRecorded(journal.Path());
    }
    benchratio::Digest digest;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) digest.Text(name);
    QFile war3(folder.filePath(QStringLiteral("War3.exe")));
    digest.Text(war3.open(QIODevice::ReadOnly) ? war3.readAll() : QByteArray());
    digest.Number(QFile::exists(journal.Path()));
    state.counters["folder"] = digest.Value();
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    const int swap = 4;
    const int large = benchratio::ShortRun() ? 49 : 499;
    const std::string big = "BM_Restore/" + std::to_string(large + 2);
    const std::string little = "BM_Restore/" + std::to_string(swap + 2);
    benchmark::RegisterBenchmark(big.c_str(), BM_Restore, large)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(little.c_str(), BM_Restore, swap)->Unit(benchmark::kMicrosecond);
    return benchratio::RunAndCompare(argc, argv,
                                     {{"restore per entry, record of " + std::to_string(large + 2) + " / " +
                                           std::to_string(swap + 2),
                                       big, little, false, 2.0, {"folder"}, false, double(large + 2), double(swap + 2)}});
}

// Many files released into one folder of a fresh program folder
// (PackageRelease::ReleasePackage): 5,000 files beside 500, each of 4,000
// bytes under "data\", every fifth an FMZ file. A package's INI block holds
// the names and lengths of some 3,000 such files at most, so the files come
// in packages of 500, released one after the other into the folder that the
// ones before filled: the last of ten finds 4,500 files there. Goal: the CPU
// time per file of the larger at most 2x the smaller's. Both sides must leave
// every file whole (a count of whole files per file released). The short run
// releases 50 files beside 10, in packages of 10. Each side's program
// folders stay until the side is done, so that no side creates files where
// the other's were just deleted.
#include "bench/BenchRatio.h"
#include "client/support/ErrorLog.h"
#include "launch/core/PackageRelease.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/SilentUpdaterShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using launcher::PackageRelease;

constexpr int kFileBytes = 4000;

// Text-like bytes of file `i`, so that the FMZ files compress.
QByteArray FileBytes(int i) {
    QByteArray bytes;
    while (bytes.size() < kFileBytes) bytes += "file " + QByteArray::number(i) + " line " + QByteArray::number(bytes.size()) + "\r\n";
    return bytes.left(kFileBytes);
}

// The package of files `first` … `first` + `files` - 1, each package newer
// than the one before it.
QByteArray Package(int first, int files) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.1.0.%1").arg(first);
    package.folders << QStringLiteral("data");
    for (int i = first; i < first + files; ++i) {
        package.files << testkit::PackageFile{QStringLiteral("data\\f%1.dat").arg(i), FileBytes(i), i % 5 == 4};
    }
    const testkit::BuiltPackage built = testkit::BuildPatchPackage(package);
    if (!built.ok()) std::abort();
    return built.bytes;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

void BM_ReleaseFiles(benchmark::State& state, int files) {
    const int perPackage = benchratio::ShortRun() ? 10 : 500;
    const QTemporaryDir packages;
    std::vector<std::pair<QString, qint64>> built;
    for (int first = 0; first < files; first += perPackage) {
        const QString path = packages.filePath(QStringLiteral("p%1.exe").arg(first));
        const QByteArray bytes = Package(first, perPackage);
        Write(path, bytes);
        built.emplace_back(path, bytes.size());
    }
    testkit::SilentShell shell;
    PackageRelease release(shell, [] { return false; });
    std::vector<std::unique_ptr<QTemporaryDir>> programs;
    for (auto _ : state) {
        state.PauseTiming();
        programs.push_back(std::make_unique<QTemporaryDir>());
        Write(programs.back()->filePath(QStringLiteral("ver.ini")), "[ver]\r\nver=1.0.2.6\r\n");
        platform::SetProgramFolder(programs.back()->path());
        state.ResumeTiming();
        for (const auto& [path, length] : built) {
            if (release.ReleasePackage(path, length) != PackageRelease::Outcome::Released) {
                state.SkipWithError("not released");
            }
        }
    }
    // What the last release left: every file with its bytes.
    double digest = 0;
    const QDir data(programs.back()->filePath(QStringLiteral("data")));
    for (const QString& name : data.entryList(QDir::Files)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray expected = FileBytes(name.mid(1, name.size() - 5).toInt());
        if (file.readAll() == expected) digest += 1;
    }
    state.counters["whole_files_per_file"] = digest / files;
    state.counters["files"] = files;
    state.SetItemsProcessed(state.iterations() * files);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    const std::vector<int> sizes = benchratio::Sizes<int>({500, 5000}, {10, 50});
    for (const int files : sizes) {
        benchmark::RegisterBenchmark(("BM_ReleaseFiles/" + std::to_string(files)).c_str(), BM_ReleaseFiles, files)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(benchratio::ShortRun() ? 1 : 3);
    }
    const std::string small = std::to_string(sizes.front());
    const std::string large = std::to_string(sizes.back());
    std::vector<benchratio::Comparison> comparisons{
        {"a release per file, " + large + " files in one folder / " + small, "BM_ReleaseFiles/" + large,
         "BM_ReleaseFiles/" + small, false, 2.0, {"whole_files_per_file"}, false, double(sizes.back()),
         double(sizes.front())}};
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

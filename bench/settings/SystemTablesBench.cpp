// The system's tables the client reads, each at a large size beside a tenth
// of it, in one run, by the time per line:
// - the mount table (LocalDiskRoots) of 20,000 local disks mounted at
//   places of their own, beside one of 2,000; goal per line at most 2x;
// - the process list (RunningProcesses) of a process folder of 5,000
//   processes, beside one of 500; goal per process at most 2x.
// Both sides must find every disk root and every process they hold. The
// short run reads 2,000 and 200 disks, and 200 and 20 processes.
#include "bench/BenchRatio.h"
#include "client/settings/MountTable.h"
#include "platform/process/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A mount table of `disks` ext4 disks, each at a place of its own, among
// the system's own mounts.
QString MountTable(int disks) {
    QString table = QStringLiteral("proc /proc proc rw,nosuid 0 0\nsysfs /sys sysfs rw 0 0\n");
    for (int i = 0; i < disks; ++i) {
        table += QStringLiteral("/dev/sd%1 /media/user/disk\\040%2 ext4 rw,relatime 0 0\n").arg(QChar(u'a' + i % 26)).arg(i);
        if (i % 10 == 0) table += QStringLiteral("tmpfs /run/user/%1 tmpfs rw 0 0\n").arg(i);
    }
    return table;
}

void BM_MountTable(benchmark::State& state, int disks) {
    const QString table = MountTable(disks);
    QStringList roots;
    for (auto _ : state) roots = korvath::LocalDiskRoots(table);
    state.counters["roots_per_disk"] = static_cast<double>(roots.size()) / disks;
}

// A process folder of `count` processes, made once per size.
const QTemporaryDir& ProcessFolder(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[count];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        for (int pid = 100; pid < 100 + count; ++pid) {
            const QString dir = folder->filePath(QString::number(pid));
            QDir().mkpath(dir);
            QFile stat(dir + QStringLiteral("/stat"));
            QFile cmdline(dir + QStringLiteral("/cmdline"));
            const QByteArray program = "/usr/lib/program" + QByteArray::number(pid % 97);
            if (!stat.open(QIODevice::WriteOnly) || !cmdline.open(QIODevice::WriteOnly) ||
                stat.write("" + QByteArray::number(pid) + " (program" + QByteArray::number(pid % 97) + ") S 1 " +
                           QByteArray::number(pid) + " " + QByteArray::number(pid) + " 0 -1 4194560 0 0 0 0\n") < 0 ||
                cmdline.write(program + '\0' + "--flag" + '\0') < 0)
                std::abort();
        }
    }
    return *folder;
}

void BM_ProcessList(benchmark::State& state, int count) {
    platform::SetProcessFolder(ProcessFolder(count).path());
    std::vector<platform::ProcessEntry> processes;
    for (auto _ : state) processes = platform::RunningProcesses();
    platform::SetProcessFolder(QString());
    state.counters["found_per_process"] = static_cast<double>(processes.size()) / count;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    std::vector<benchratio::Comparison> comparisons;
    const auto pair = [&](const char* what, const char* name, void (*run)(benchmark::State&, int), int large, int small,
                          const char* same) {
        const std::string big = std::string(name) + "/" + std::to_string(large);
        const std::string little = std::string(name) + "/" + std::to_string(small);
        benchmark::RegisterBenchmark(big.c_str(), run, large)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(little.c_str(), run, small)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({std::string(what) + ", " + std::to_string(large) + " / " + std::to_string(small), big,
                               little, false, 2.0, {same}, false, double(large), double(small)});
    };
    const bool brief = benchratio::ShortRun();
    pair("mount table per line", "BM_MountTable", BM_MountTable, brief ? 2000 : 20000, brief ? 200 : 2000, "roots_per_disk");
    pair("process list per process", "BM_ProcessList", BM_ProcessList, brief ? 200 : 5000, brief ? 20 : 500,
         "found_per_process");
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

// Reading the advertisement file into the table (Init_Ads), for files of 100,
// 1,000 and 10,000 entries, beside a bare convert-and-parse of the same file
// in the same run. The root's children are indexed by name once, so the cost
// should grow with the file: the goal is at most 10x the bare side at every
// size.
//
// Both sides read the same GBK file from the disk and convert it to UTF-8
// before pugixml parses it with the same flags: the bare side with one plain
// iconv call over the whole file and an in-place parse, ours through the
// client's loader. What the bare side leaves out is ours to pay for: finding
// every entry and filling its row of the table, text converted to QString.
// Both run in one process with one allocator setting: glibc's heap trimming
// and its mmap threshold are set once, at start, so that neither side hands
// the document's memory back to the system after a pass and faults it in
// again on the next.
#include "client/catalog/Advertisements.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"

#include "bench/BareXmlParse.h"
#include "bench/BenchRatio.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QByteArray AdFile(int entries) {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<ads>\r\n<adnum num=\"" +
                     QByteArray::number(entries) + "\"/>\r\n";
    const QByteArray notice = platform::ToGbk(QString::fromUtf8("【公告】周末联赛报名开始啦！&#10;祝您游戏愉快..."));
    for (int i = 1; i <= entries; ++i) {
        const int type = i % 3 == 0 ? 3 : i % 3 == 1 ? 1 : 100;
        xml += "<ad" + QByteArray::number(i) + " t=\"" + QByteArray::number(type) +
               "\" act=\"0\" pos=\"0\" h=\"500\" w=\"850\" hr=\"" +
               (type == 3 ? notice : "http://127.0.0.1:8080/battle/2010/ad/" + QByteArray::number(i) + ".html") + "\"/>\r\n";
    }
    return xml + "</ads>\r\n";
}

// One program folder per size, made once.
struct Folder {
    QTemporaryDir dir;
    QString file;
};

const Folder& FolderFor(int entries) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& folder = folders[entries];
    if (!folder) {
        folder = std::make_unique<Folder>();
        const QByteArray bytes = AdFile(entries);
        QDir(folder->dir.path()).mkpath(QStringLiteral("files"));
        folder->file = folder->dir.filePath(QStringLiteral("files/ad.xml"));
        QFile file(folder->file);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    return *folder;
}

void BareConvertAndParse(benchmark::State& state, int entries) {
    const Folder& folder = FolderFor(entries);
    bench::BareXmlParse bare;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(bare.Parse(folder.file, doc));
    }
}

void InitAds(benchmark::State& state, int entries) {
    const Folder& folder = FolderFor(entries);
    platform::SetProgramFolder(folder.dir.path());
    for (auto _ : state) {
        korvath::AdList() = {};
        korvath::Init_Ads();
        benchmark::DoNotOptimize(korvath::AdList().count());
    }
    if (korvath::AdList().count() != entries) state.SkipWithError("the table did not fill");
}

}  // namespace

int main(int argc, char** argv) {
    // One allocator setting for the whole process (see the top of the file).
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    std::vector<benchratio::Comparison> comparisons;
    for (const int entries : {100, 1000, 10000}) {
        const std::string n = std::to_string(entries);
        benchmark::RegisterBenchmark(("BM_BareConvertAndParse/" + n).c_str(), BareConvertAndParse, entries)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_InitAds/" + n).c_str(), InitAds, entries)->Unit(benchmark::kMillisecond);
        comparisons.push_back({"Init_Ads / bare convert-and-parse, entries: " + n, "BM_InitAds/" + n,
                               "BM_BareConvertAndParse/" + n, false, 10});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

// The advertisement and prize files read into their tables.
//
// Init_Ads for files of 100, 1,000 and 10,000 entries, beside a bare
// convert-and-parse of the same file in the same run. The root's children are
// indexed by name once, so the cost should grow with the file: the goal is at
// most 10x the bare side at every size. Both sides read the same GBK file from
// the disk and convert it to UTF-8 before pugixml parses it with the same
// flags: the bare side with one plain iconv call over the whole file and an
// in-place parse, ours through the client's loader. What the bare side leaves
// out is ours to pay for: finding every entry and filling its row of the
// table, text converted to QString. The bare side's document must hold what
// our table holds.
//
// "ad.xml" and "prize.xml" stating 32767 entries (in each of the prize file's
// three sections) and holding 100, beside their twins stating the 100 they
// hold: goal at most 2x the CPU time of the twin and at most 20 MB more
// memory (what the table keeps allocated), and both must fill the same
// entries.
//
// Every side runs with the client's heap thresholds. The short run reads
// files of 100 entries, and files stating 32767 that hold 10.
#include "client/app/HeapThresholds.h"
#include "client/catalog/Advertisements.h"
#include "client/catalog/Prizes.h"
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
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kStated = 32767;

QByteArray Number(int k) { return QByteArray::number(k); }
QByteArray Gbk(const QString& text) { return platform::ToGbk(text); }

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

// The type of advertisement `i`: a page, the notice or a page at the end.
int AdType(int i) { return i % 3 == 0 ? 3 : i % 3 == 1 ? 1 : 100; }

// An advertisement file stating `stated` entries and holding 1 … `held`.
QByteArray AdFile(int stated, int held) {
    QByteArray xml = kDeclaration + "<ads>\r\n<adnum num=\"" + Number(stated) + "\"/>\r\n";
    const QByteArray notice = Gbk(QStringLiteral("【公告】周末联赛报名开始啦！&#10;祝您游戏愉快..."));
    for (int i = 1; i <= held; ++i) {
        xml += "<ad" + Number(i) + " t=\"" + Number(AdType(i)) + "\" act=\"0\" pos=\"0\" h=\"500\" w=\"850\" hr=\"" +
               (AdType(i) == 3 ? notice : "http://127.0.0.1:8080/battle/2010/ad/" + Number(i) + ".html") + "\"/>\r\n";
    }
    return xml + "</ads>\r\n";
}

// A prize file whose three sections each state `stated` entries and hold
// 1 … `held`.
QByteArray PrizeFile(int stated, int held) {
    const QByteArray n = Number(stated);
    QByteArray prizes = "<Prize n=\"" + n + "\">\r\n";
    QByteArray urls = "<URL n=\"" + n + "\">\r\n";
    QByteArray goods = "<Goods n=\"" + n + "\">\r\n";
    for (int i = 1; i <= held; ++i) {
        const QByteArray k = Number(i);
        prizes += "<p" + k + " id=\"" + k + "\" idx=\"" + Number(i % 8) + "\" name=\"" +
                  Gbk(QStringLiteral("冠军奖品%1").arg(i)) + "\" des=\"" + Gbk(QStringLiteral("联赛第%1名的奖品").arg(i)) +
                  "\" minlv=\"1\" maxlv=\"60\" pic=\"prize/" + k + ".gif\"/>\r\n";
        urls += "<u" + k + " url=\"http://127.0.0.1:8080/battle/prize/" + k + ".html\"/>\r\n";
        goods += "<g" + k + " id=\"" + k + "\" pic=\"goods/" + k + ".gif\" name=\"" + Gbk(QStringLiteral("道具%1").arg(i)) +
                 "\" des=\"" + Gbk(QStringLiteral("可在商城兑换")) + "\"/>\r\n";
    }
    return kDeclaration + "<prizes>\r\n" + prizes + "</Prize>\r\n" + urls + "</URL>\r\n" + goods + "</Goods>\r\n</prizes>\r\n";
}

// One program folder per file, made once.
struct Folder {
    QTemporaryDir dir;
    QString file;
};

const Folder& FolderFor(const QString& name, const QByteArray& bytes) {
    static std::map<QByteArray, std::unique_ptr<Folder>> folders;
    auto& folder = folders[bytes];
    if (!folder) {
        folder = std::make_unique<Folder>();
        QDir(folder->dir.path()).mkpath(QStringLiteral("files"));
        folder->file = folder->dir.filePath(QStringLiteral("files/") + name);
        QFile file(folder->file);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    return *folder;
}

const Folder& Ads(int stated, int held) { return FolderFor(QStringLiteral("ad.xml"), AdFile(stated, held)); }
const Folder& Prizes(int stated, int held) { return FolderFor(QStringLiteral("prize.xml"), PrizeFile(stated, held)); }

// An advertisement entry as both sides find it: position, type, address or
// text, and size.
void AddAd(benchratio::Digest& digest, int position, int t, const QString& hr, int h, int w) {
    digest.Number(position).Number(t).Text(hr).Number(h).Number(w);
}

// The entries the table holds that are not empty, with their positions.
double AdTableDigest() {
    benchratio::Digest digest;
    for (const auto [position, entry] : korvath::AdList().entries.Held()) {
        if (entry.t != 0 || !entry.hr.isEmpty()) AddAd(digest, static_cast<int>(position), entry.t, entry.hr, entry.h, entry.w);
    }
    return digest.Value();
}

// The same of the parsed document: each "ad" + number the root holds.
double AdDocumentDigest(const pugi::xml_document& doc) {
    benchratio::Digest digest;
    for (const pugi::xml_node ad : doc.document_element().children()) {
        if (std::strncmp(ad.name(), "ad", 2) != 0 || std::strcmp(ad.name(), "adnum") == 0) continue;
        AddAd(digest, std::atoi(ad.name() + 2), ad.attribute("t").as_int(), QString::fromUtf8(ad.attribute("hr").value()),
              ad.attribute("h").as_int(), ad.attribute("w").as_int());
    }
    return digest.Value();
}

double PrizeTableDigest() {
    benchratio::Digest digest;
    const korvath::PrizeTable& table = korvath::prizeList();
    for (const auto [position, p] : table.prizes.Held()) {
        if (p.id != 0 || !p.name.isEmpty())
            digest.Number(position).Number(p.id).Number(p.idx).Text(p.name).Text(p.des).Number(p.minlv).Number(p.maxlv).Text(p.pic);
    }
    for (const auto [position, url] : table.urls.Held()) {
        if (!url.isEmpty()) digest.Number(position).Text(url);
    }
    for (const auto [position, g] : table.goods.Held()) {
        if (g.id != 0 || !g.name.isEmpty()) digest.Number(position).Number(g.id).Text(g.pic).Text(g.name).Text(g.des);
    }
    return digest.Value();
}

void BareConvertAndParse(benchmark::State& state, int entries) {
    const Folder& folder = Ads(entries, entries);
    bench::BareXmlParse bare;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(bare.Parse(folder.file, doc));
    }
    pugi::xml_document doc;
    bare.Parse(folder.file, doc);
    state.counters["table"] = AdDocumentDigest(doc);
}

// One of the readers on one file: the memory its table keeps, the time of a
// read into an emptied table, and what the table holds.
template <typename Empty, typename Read, typename Held>
void ReadTable(benchmark::State& state, const Folder& folder, Empty empty, Read read, Held held) {
    platform::SetProgramFolder(folder.dir.path());
    empty();
    const double before = benchratio::InUseMegabytes();
    read();
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    for (auto _ : state) {
        state.PauseTiming();
        empty();
        state.ResumeTiming();
        read();
    }
    state.counters["table"] = held();
    empty();
}

void InitAds(benchmark::State& state, int stated, int held) {
    ReadTable(state, Ads(stated, held), [] { korvath::AdList() = {}; }, korvath::Init_Ads, AdTableDigest);
}

void InitPrize(benchmark::State& state, int stated, int held) {
    ReadTable(state, Prizes(stated, held), [] { korvath::prizeList() = {}; }, korvath::Init_Prize, PrizeTableDigest);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's heap thresholds for the whole process.
    korvath::SetHeapThresholds();
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::MemoryComparison> memory;
    for (const int entries : benchratio::Sizes<int>({100, 1000, 10000}, {100})) {
        const std::string n = std::to_string(entries);
        benchmark::RegisterBenchmark(("BM_BareConvertAndParse/" + n).c_str(), BareConvertAndParse, entries)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_InitAds/" + n).c_str(), InitAds, entries, entries)->Unit(benchmark::kMillisecond);
        comparisons.push_back({"Init_Ads / bare convert-and-parse, entries: " + n, "BM_InitAds/" + n,
                               "BM_BareConvertAndParse/" + n, false, 10, {"table"}});
    }
    const int held = benchratio::ShortRun() ? 10 : 100;
    const std::string n = std::to_string(held);
    for (const auto& [file, name, run] : {std::tuple{"ad.xml", "BM_InitAds", &InitAds},
                                          std::tuple{"prize.xml", "BM_InitPrize", &InitPrize}}) {
        const std::string claims = std::string(name) + "Stating32767/" + n;
        const std::string twin = std::string(name) + "StatingWhatItHolds/" + n;
        benchmark::RegisterBenchmark(claims.c_str(), run, kStated, held)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(twin.c_str(), run, held, held)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({std::string(file) + " stating 32767 holding " + n + " / stating " + n, claims, twin,
                               false, 2.0, {"table"}});
        memory.push_back({claims, twin, 20.0});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory);
}

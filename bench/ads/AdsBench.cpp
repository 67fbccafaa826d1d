// Reading the advertisement file into the table: the root's children are
// indexed by name once, so the cost should grow with the file.
// Files of 100, 1,000 and 10,000 entries, next to a bare pugixml parse of
// the same bytes.
#include "client/catalog/Advertisements.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"
#include "platform/xml/XmlCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <memory>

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
    QByteArray bytes;
};

const Folder& FolderFor(int entries) {
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& folder = folders[entries];
    if (!folder) {
        folder = std::make_unique<Folder>();
        folder->bytes = AdFile(entries);
        QDir(folder->dir.path()).mkpath(QStringLiteral("files"));
        QFile file(folder->dir.filePath(QStringLiteral("files/ad.xml")));
        if (!file.open(QIODevice::WriteOnly) || file.write(folder->bytes) != folder->bytes.size()) std::abort();
    }
    return *folder;
}

void BM_BarePugixmlParse(benchmark::State& state) {
    const Folder& folder = FolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(folder.bytes.constData(), static_cast<size_t>(folder.bytes.size()),
                                                 platform::kXmlParseFlags, pugi::encoding_utf8));
    }
}
BENCHMARK(BM_BarePugixmlParse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_InitAds(benchmark::State& state) {
    const Folder& folder = FolderFor(static_cast<int>(state.range(0)));
    platform::SetProgramFolder(folder.dir.path());
    for (auto _ : state) {
        korvath::AdList() = {};
        korvath::Init_Ads();
        benchmark::DoNotOptimize(korvath::AdList().count());
    }
    if (korvath::AdList().count() != state.range(0)) state.SkipWithError("the table did not fill");
}
BENCHMARK(BM_InitAds)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

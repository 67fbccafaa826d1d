// A downloaded map as the map window takes it when its transfer ends: the
// size checked, the MD5 read in pieces of 64 KB, the map moved over its
// place (MapDownForm's answer to the download control's "completed"). A map
// of 64 MB beside one of 4 MB, in one run, by the CPU time per MB (goal at
// most 2x), with the memory the window keeps once it is done beside the
// small map's (goal at most 20 MB more). Both sides must put a whole map in
// its place. The short run checks maps of 4 MB and 1 MB.
#include "bench/BenchRatio.h"
#include "client/game/maps/MapDownForm.h"
#include "client/support/ErrorLog.h"
#include "client/support/fileDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void BM_MapCheck(benchmark::State& state, int megabytes) {
    const QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("Maps/Download/(8)Lost Temple.w3x"));
    QDir().mkpath(QFileInfo(map).path());
    QByteArray bytes(megabytes << 20, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 24);
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    korvath::MapDownForm form({});
    form.Display(QStringLiteral("(8)Lost Temple"), QStringLiteral("http://127.0.0.1:9/maps/lt.w3x"),
                 static_cast<int32_t>(bytes.size()), md5, map, false);
    auto* download = form.findChild<korvath::fileDownload*>();
    if (!download) std::abort();
    const QString arrived = map + QStringLiteral(".korvath-download");
    {
        QFile file(arrived);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    bytes = QByteArray();
    double before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The map arrives again where its transfer writes it.
        if (QFileInfo::exists(map) && std::rename(QFile::encodeName(map).constData(), QFile::encodeName(arrived).constData()) != 0)
            std::abort();
        form.downloading = true;
        before = benchratio::InUseMegabytes();
        state.ResumeTiming();
        emit download->DataArrive(12, QLatin1String(korvath::MapDownForm::kRequest), 4, QString(), QByteArray());
    }
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    state.counters["placed"] = QFileInfo(map).size() == (megabytes << 20) && form.okVisible ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    const int large = benchratio::ShortRun() ? 4 : 64;
    const int small = benchratio::ShortRun() ? 1 : 4;
    const std::string big = "BM_MapCheck/" + std::to_string(large) + "MB";
    const std::string little = "BM_MapCheck/" + std::to_string(small) + "MB";
    benchmark::RegisterBenchmark(big.c_str(), BM_MapCheck, large)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(little.c_str(), BM_MapCheck, small)->Unit(benchmark::kMillisecond);
    return benchratio::RunAndCompare(
        argc, argv,
        {{"map check per MB, " + std::to_string(large) + " MB / " + std::to_string(small) + " MB", big, little, false, 2.0,
          {"placed"}, false, double(large), double(small)}},
        {}, {{big, little, 20.0}});
}

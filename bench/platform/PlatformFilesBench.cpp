// The INI files and the registry file, each read at a large size beside a
// tenth of it, in one run, by the time per line or per byte:
// - an INI document of 20,000 keys in one section, every key read by name
//   as a list of the package's INI block is read (IniDocument::Value), beside
//   one of 2,000; goal per key at most 2x;
// - one key read from an INI file of 20,000 lines (GetPrivateProfileString,
//   which reads the file at every call), beside a file of 2,000; goal per
//   line at most 2x;
// - the registry file holding 20,000 keys, read for one value (QueryValue,
//   which reads the file at every call), beside the file of 2,000; and the
//   file holding one key 2,000 levels deep beside one 200 deep (every level
//   of a key is made a key of its own, so this one costs the square of its
//   depth: at 20,000 levels, an 80 KB file, it took minutes and gigabytes);
//   goal per byte of the file at most 2x.
// Both sides must find every key they hold. The short run reads 2,000 and
// 200 (the deep keys 200 and 20). The heap runs with the client's
// thresholds.
#include "bench/BenchRatio.h"
#include "client/app/HeapThresholds.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/PrivateProfile.h"
#include "platform/registry/FileRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

QByteArray IniText(int keys) {
    QByteArray ini = "[version]\r\nver=2.31\r\n[file]\r\nnum=" + QByteArray::number(keys) + "\r\n";
    for (int i = 1; i <= keys; ++i) ini += QByteArray::number(i) + "=skin\\room\\pic" + QByteArray::number(i) + ".gif\r\n";
    return ini + "[end]\r\nok=1\r\n";
}

void BM_IniEveryKey(benchmark::State& state, int keys) {
    const platform::IniDocument ini = platform::IniDocument::FromBytes(IniText(keys));
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 1; i <= keys; ++i) found += ini.Value(QStringLiteral("file"), QString::number(i)).has_value();
    }
    state.counters["found_per_key"] = static_cast<double>(found) / keys;
}

struct File {
    explicit File(const QByteArray& bytes) : path(dir.filePath(QStringLiteral("file"))) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    QTemporaryDir dir;
    QString path;
};

void BM_IniFileKey(benchmark::State& state, int keys) {
    const File file(IniText(keys));
    QString value;
    for (auto _ : state) value = platform::GetPrivateProfileString(QStringLiteral("end"), QStringLiteral("ok"), QString(), 256, file.path);
    state.counters["found"] = value == QLatin1String("1");
}

// A registry file of `keys` keys, or of one key `keys` levels deep, each
// with one value, and the last key's value to read.
QByteArray RegistryFile(int keys, bool deep) {
    const QByteArray value = "{\"v\": {\"type\": 1, \"data\": \"41\"}}";
    if (deep) {
        QByteArray path = "HKEY_CURRENT_USER";
        for (int i = 1; i < keys; ++i) path += "\\\\k" + QByteArray::number(i % 10);
        return "{\"" + path + "\": " + value + "}";
    }
    QByteArray json = "{";
    for (int i = 1; i <= keys; ++i) json += "\"HKEY_CURRENT_USER\\\\Software\\\\k" + QByteArray::number(i) + "\": " + value + (i < keys ? ",\n" : "");
    return json + "}";
}

QString LastKey(int keys, bool deep) {
    if (!deep) return QStringLiteral("HKEY_CURRENT_USER\\Software\\k%1").arg(keys);
    QString path = QStringLiteral("HKEY_CURRENT_USER");
    for (int i = 1; i < keys; ++i) path += QStringLiteral("\\k%1").arg(i % 10);
    return path;
}

void BM_Registry(benchmark::State& state, int keys, bool deep) {
    const File file(RegistryFile(keys, deep));
    const platform::FileRegistry registry(file.path);
    const QString key = LastKey(keys, deep);
    std::optional<platform::RegistryValue> value;
    for (auto _ : state) value = registry.QueryValue(key, QStringLiteral("v"));
    state.counters["found"] = value && value->data == "A";
    state.counters["bytes"] = static_cast<double>(QFileInfo(file.path).size());
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    // The client's heap thresholds, which both programs reading these files set.
    korvath::SetHeapThresholds();
    const int large = benchratio::ShortRun() ? 2000 : 20000;
    const int small = large / 10;
    std::vector<benchratio::Comparison> comparisons;
    const auto pairAt = [&](int size, int twin, const std::string& what, const std::string& name, auto run,
                            const char* same, double largeItems, double smallItems) {
        const std::string big = name + "/" + std::to_string(size);
        const std::string little = name + "/" + std::to_string(twin);
        benchmark::RegisterBenchmark(big.c_str(), run, size)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(little.c_str(), run, twin)->Unit(benchmark::kMicrosecond);
        comparisons.push_back({what + ", " + std::to_string(size) + " / " + std::to_string(twin), big, little, false, 2.0,
                               {same}, false, largeItems, smallItems});
    };
    const auto pair = [&](auto... arguments) { pairAt(large, small, arguments...); };
    pair("INI document, every key read, per key", "BM_IniEveryKey", BM_IniEveryKey, "found_per_key", large, small);
    pair("INI file, one key read, per line", "BM_IniFileKey", BM_IniFileKey, "found", IniText(large).size(),
         IniText(small).size());
    pair("registry file of keys, per byte", "BM_RegistryKeys", [](benchmark::State& s, int n) { BM_Registry(s, n, false); },
         "found", RegistryFile(large, false).size(), RegistryFile(small, false).size());
    const int deep = large / 10;
    pairAt(deep, deep / 10, "registry file of one deep key, per byte", "BM_RegistryDeepKey",
           [](benchmark::State& s, int n) { BM_Registry(s, n, true); }, "found", RegistryFile(deep, true).size(),
           RegistryFile(deep / 10, true).size());
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

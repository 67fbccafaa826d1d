// Pasting into the boxes that trim what they are given, each beside one
// direct cut of the same text in the same run: 100, 10,000 and 100,000
// characters pasted into a 16-byte name box (the change event trims back to
// the limit); goal: at most 20x the direct cut. The trimming takes one pass
// however much is pasted, so a huge paste neither recurses nor hangs.
#include "client/social/TextLimits.h"
#include "client/social/widgets/TextBoxLimit.h"

#include "bench/BenchRatio.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

using namespace korvath;

constexpr int kNameBytes = 16;

// Letters and double-byte characters mixed, as a careless paste brings them.
QString Pasted(int chars) {
    const QString pattern = QStringLiteral("龙a之b队c");
    QString text;
    text.reserve(chars);
    while (text.size() < chars) text += pattern;
    return text.left(chars);
}

void PasteName(benchmark::State& state, int chars) {
    const QString text = Pasted(chars);
    QLineEdit box;
    box.setMaxLength(text.size());
    QObject::connect(&box, &QLineEdit::textChanged, [&box] { CheckTextLenIsOk(&box, kNameBytes); });
    for (auto _ : state) {
        box.clear();
        box.insert(text);
        benchmark::DoNotOptimize(box.text().size());
    }
    if (StrByteLen(box.text()) > kNameBytes) state.SkipWithError("the box kept more than its limit");
}

void CutName(benchmark::State& state, int chars) {
    const QString text = Pasted(chars);
    for (auto _ : state) {
        const BoxText cut = CutToByteLimit({text, static_cast<int>(text.size())}, kNameBytes);
        benchmark::DoNotOptimize(cut.text.size());
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<benchratio::Comparison> comparisons;
    for (const int chars : {100, 10000, 100000}) {
        const std::string n = std::to_string(chars);
        // Named per count: the ratio report tells runs apart by name only.
        benchmark::RegisterBenchmark(("BM_PasteName/" + n).c_str(), PasteName, chars);
        benchmark::RegisterBenchmark(("BM_CutName/" + n).c_str(), CutName, chars);
        comparisons.push_back({"name box paste / cut, characters: " + n, "BM_PasteName/" + n, "BM_CutName/" + n, false, 20});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

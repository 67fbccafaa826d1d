// Pasting into the boxes that trim what they are given, in one run:
// 100, 10,000 and 100,000 characters
// - pasted into a 16-byte name box (the change event trims back to the
//   limit), beside one direct cut of the same text; goal: at most 20x the cut;
// - pasted into a number box (the change event takes characters off the end
//   until the text reads as a number), beside one direct cut of the same text
//   and beside the same paste into a box that trims nothing. The direct cut
//   stops at the first character no number holds, so it costs the same for
//   every length; the goal is against the plain paste: at most 3x.
// The trimming takes one pass however much is pasted, so a huge paste
// neither recurses nor hangs. A paste must keep what the direct cut keeps
// (the number box's shown beside its cut for scale), and the plain paste must
// be given the same text. The short run pastes 100 characters.
#include "client/social/NumberBoxFilter.h"
#include "client/social/TextLimits.h"
#include "client/social/widgets/TextBoxLimit.h"

#include "bench/BenchRatio.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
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

// What a side was given and what it kept.
void Report(benchmark::State& state, const QString& pasted, const QString& kept) {
    state.counters["pasted"] = benchratio::Digest().Text(pasted).Value();
    state.counters["kept"] = benchratio::Digest().Text(kept).Value();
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
    Report(state, text, box.text());
}

// Digits with a point, then everything a number cannot hold.
QString PastedNumber(int chars) { return QStringLiteral("2026.12") + Pasted(chars - 7); }

// The number box's change event: the filtered text back in the box, as one change.
void FilterBox(QLineEdit& box) {
    const BoxText kept = FilterNumberBox({box.text(), box.cursorPosition()});
    if (kept.text == box.text()) return;
    const QSignalBlocker quiet(box);
    box.setText(kept.text);
    box.setCursorPosition(kept.caret);
}

void PasteNumber(benchmark::State& state, int chars) {
    const QString text = PastedNumber(chars);
    QLineEdit box;
    box.setMaxLength(text.size());
    QObject::connect(&box, &QLineEdit::textChanged, [&box] { FilterBox(box); });
    for (auto _ : state) {
        box.clear();
        box.insert(text);
        benchmark::DoNotOptimize(box.text().size());
    }
    if (box.text() != QStringLiteral("2026.12")) state.SkipWithError("the box kept what is no number");
    Report(state, text, box.text());
}

void PlainPasteNumber(benchmark::State& state, int chars) {
    const QString text = PastedNumber(chars);
    QLineEdit box;
    box.setMaxLength(text.size());
    for (auto _ : state) {
        box.clear();
        box.insert(text);
        benchmark::DoNotOptimize(box.text().size());
    }
    Report(state, text, box.text());
}

void CutNumber(benchmark::State& state, int chars) {
    const QString text = PastedNumber(chars);
    BoxText cut;
    for (auto _ : state) {
        cut = FilterNumberBox({text, static_cast<int>(text.size())});
        benchmark::DoNotOptimize(cut.text.size());
    }
    Report(state, text, cut.text);
}

void CutName(benchmark::State& state, int chars) {
    const QString text = Pasted(chars);
    BoxText cut;
    for (auto _ : state) {
        cut = CutToByteLimit({text, static_cast<int>(text.size())}, kNameBytes);
        benchmark::DoNotOptimize(cut.text.size());
    }
    Report(state, text, cut.text);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<benchratio::Comparison> comparisons;
    for (const int chars : benchratio::Sizes<int>({100, 10000, 100000}, {100})) {
        const std::string n = std::to_string(chars);
        // Named per count: the ratio report tells runs apart by name only.
        benchmark::RegisterBenchmark(("BM_PasteName/" + n).c_str(), PasteName, chars);
        benchmark::RegisterBenchmark(("BM_CutName/" + n).c_str(), CutName, chars);
        comparisons.push_back({"name box paste / cut, characters: " + n, "BM_PasteName/" + n, "BM_CutName/" + n, false, 20,
                               {"pasted", "kept"}});
        benchmark::RegisterBenchmark(("BM_PasteNumber/" + n).c_str(), PasteNumber, chars);
        benchmark::RegisterBenchmark(("BM_CutNumber/" + n).c_str(), CutNumber, chars);
        benchmark::RegisterBenchmark(("BM_PlainPasteNumber/" + n).c_str(), PlainPasteNumber, chars);
        comparisons.push_back({"number box paste / plain paste, characters: " + n, "BM_PasteNumber/" + n,
                               "BM_PlainPasteNumber/" + n, false, 3, {"pasted"}});
        comparisons.push_back({"number box paste / cut, characters: " + n, "BM_PasteNumber/" + n, "BM_CutNumber/" + n,
                               false, 0, {"pasted", "kept"}});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

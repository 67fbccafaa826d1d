// One room chat line with three faces appended by DealChatMsg to a view that
// already holds 1,000, 10,000 and 50,000 lines (the room chat box grows until
// it is cleared), beside appending the same text plainly (one insertion and
// a line break) to the same view. Goal: at most 5x the plain insertion. Both
// sides must add one line to the same view each time. The short run appends
// to a view of 1,000 lines.
#include "client/social/RoomChatRender.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using namespace korvath;

const QString kFaces = QStringLiteral("三个表情\\05 和\\12 还有\\31 一起");

// The views by size; they go before the application does.
std::map<int, std::unique_ptr<QTextDocument>> views;

// A view of `lines` lines, made once per size.
QTextDocument& ViewOf(int lines) {
    std::unique_ptr<QTextDocument>& view = views[lines];
    if (!view) {
        view = std::make_unique<QTextDocument>();
        QTextCursor cursor(view.get());
        for (int i = 0; i < lines; ++i) {
            cursor.insertText(QStringLiteral("玩家%1[21:05:09]:第%1行的聊天内容").arg(i));
            cursor.insertBlock();
        }
    }
    return *view;
}

QTextDocument* current = nullptr;

// Each iteration adds one line and takes it away again, so the view keeps
// its size: the line's block, from its start to the empty block after it.
void RemoveLastLine(QTextDocument& view) {
    QTextCursor cursor(&view);
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// A view that did not keep its size would time a growing last block.
void CheckKeptSize(benchmark::State& state, const QTextDocument& view, int characters, int64_t added) {
    if (view.characterCount() != characters) state.SkipWithError("the view did not keep its size");
    state.counters["view_lines"] = view.blockCount();
    state.counters["lines_added_per_time"] = static_cast<double>(added) / static_cast<double>(state.iterations());
}

void ThreeFaces(benchmark::State& state, int lines) {
    current = &ViewOf(lines);
    const int characters = current->characterCount();
    int64_t added = 0;
    for (auto _ : state) {
        DealChatMsg(kFaces, kRoomChatWhite);
        state.PauseTiming();
        added += current->blockCount() - (lines + 1);
        RemoveLastLine(*current);
        state.ResumeTiming();
    }
    CheckKeptSize(state, *current, characters, added);
}

void PlainText(benchmark::State& state, int lines) {
    QTextDocument& view = ViewOf(lines);
    const int characters = view.characterCount();
    QTextCharFormat white;
    white.setForeground(Qt::white);
    int64_t added = 0;
    for (auto _ : state) {
        QTextCursor cursor(&view);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(kFaces, white);
        cursor.insertBlock();
        state.PauseTiming();
        added += view.blockCount() - (lines + 1);
        RemoveLastLine(view);
        state.ResumeTiming();
    }
    CheckKeptSize(state, view, characters, added);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::SetProgramFolder(QStringLiteral(KORVATH_PROGRAM_DIR));
    SetLogSink([](const QString&) {});
    RoomChatPanelCalls calls;
    calls.talk = [] { return current; };
    calls.scrollToBottom = [] {};
    InstallRoomChatPanelCalls(std::move(calls));

    std::vector<benchratio::Comparison> comparisons;
    for (const int lines : benchratio::Sizes<int>({1000, 10000, 50000}, {1000})) {
        const std::string n = std::to_string(lines);
        benchmark::RegisterBenchmark(("BM_DealChatMsgThreeFaces/" + n).c_str(), ThreeFaces, lines);
        benchmark::RegisterBenchmark(("BM_PlainTextLine/" + n).c_str(), PlainText, lines);
        comparisons.push_back({"three-face line / plain line, view lines: " + n, "BM_DealChatMsgThreeFaces/" + n,
                               "BM_PlainTextLine/" + n, false, 5, {"view_lines", "lines_added_per_time"}});
    }
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    views.clear();
    InstallRoomChatPanelCalls({});
    SetLogSink(nullptr);
    return result;
}

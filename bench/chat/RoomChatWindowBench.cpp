// Room chat lines shown by the room page's chat panel itself (frmNowChat,
// shown on the offscreen platform), as the chat timer shows them: one line
// through DoChatMsg, then the event loop's turn that paints it. The view
// already holds 500, 5,000 or 50,000 lines of history (names, times, text, a face in
// every fifth line) and keeps growing by the timed lines, as the real box does
// until it is cleared. A plain line and a line with three faces are measured;
// each is set against its goal in CPU time a line (a plain line <= 1 ms, a
// three-face line <= 2 ms), beside the same line
// written into a bare document (no window, no painting) for scale; both must
// end with the same lines. The short run writes 5 lines after a history of
// 500.
#include "client/catalog/LoginGrants.h"
#include "client/lobby/RoomVoice.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/lobby/frmNowChat.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/RoomChatRender.h"
#include "client/support/ErrorLog.h"
#include "client/ui/widgets/UiKitState.h"
#include "platform/paths/ProgramPaths.h"

#include "bench/BenchRatio.h"
#include "bench/ChatText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvath;

constexpr int kLinesTimed = 200;

const QString kPlain = QStringLiteral("今晚八点一起来一局吗？我们还差两个人，快来吧");
const QString kThreeFaces = QStringLiteral("今晚八点\\05 一起来一局吗？\\12 还差两个人\\31 快来吧");

QStringList HistoryLine(int i) {
    if (i % 23 == 0) return {QStringLiteral("7"), QString(), QStringLiteral("玩家%1 进入了房间！").arg(i)};
    QString text = QStringLiteral("第%1行：这局打得不错，下一局换个图吧").arg(i);
    if (i % 5 == 0) text += QStringLiteral("\\%1").arg(i % 79 + 1, 2, 10, QLatin1Char('0'));
    return {QStringLiteral("3"), QStringLiteral("玩家%1").arg(i % 50), text};
}

// The shown panel; made after the application and gone before it.
std::unique_ptr<QWidget> slot;
frmNowChat* panel = nullptr;
std::unique_ptr<QTextDocument> bare;

QTextDocument* Shown() { return panel->RichTextBoxTalk->document(); }

// The box emptied and filled with `lines` lines of history in one edit, then
// laid out and painted; none of it is timed.
void FillHistory(int lines) {
    ClearRoomChatMsg();
    QTextCursor batch(Shown());
    batch.beginEditBlock();
    for (int i = 1; i <= lines; ++i) DoChatMsg(HistoryLine(i));
    batch.endEditBlock();
    // The layout of a large change goes on in steps from a timer; the box has
    // long finished it when the next line arrives.
    QTextDocument* shown = Shown();
    shown->documentLayout()->blockBoundingRect(shown->lastBlock());
    QApplication::processEvents();
}

// The lines a side's document ends with.
void Report(benchmark::State& state, const QTextDocument& document) {
    state.counters["lines"] = document.blockCount();
    state.counters["text"] = benchratio::Digest().Text(bench::ChatTextWithoutTimes(document)).Value();
}

void InWindow(benchmark::State& state, int history, const QString& text) {
    FillHistory(history);
    const QStringList line{QStringLiteral("3"), QStringLiteral("玩家七"), text};
    for (auto _ : state) {
        DoChatMsg(line);
        QApplication::processEvents();
    }
    Report(state, *Shown());
}

// The same lines into a document of the same history with no view over it.
void BareDocument(benchmark::State& state, int history, const QString& text) {
    bare = std::make_unique<QTextDocument>();
    RoomChatPanel().talk = [] { return bare.get(); };
    for (int i = 1; i <= history; ++i) DoChatMsg(HistoryLine(i));
    const QStringList line{QStringLiteral("3"), QStringLiteral("玩家七"), text};
    for (auto _ : state) DoChatMsg(line);
    Report(state, *bare);
    frmNowChat::InstallRoomChatPanel();
    RoomChatPanel().gameLine = [](int32_t, const QByteArray&) {};
    bare.reset();
}

struct Case {
    std::string name;
    QString text;
    double goalMs;
};

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString program = QStringLiteral(KORVATH_PROGRAM_DIR);
    platform::SetProgramFolder(program);
    SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
    SetLogSink([](const QString&) {});
    SetRoomVoiceCalls({[]() -> RoomVoiceLibraryApi* { return nullptr; }, [](bool) {}});
    ShellMain().MyInfo.nickName = QStringLiteral("测试玩家一");

    slot = std::make_unique<QWidget>();
    slot->resize(499, 177);
    panel = new frmNowChat();
    panel->Display(slot.get(), 0, 0);
    frmNowChat::InstallRoomChatPanel();
    RoomChatPanel().gameLine = [](int32_t, const QByteArray&) {};
    QApplication::processEvents();

    const Case cases[] = {{"Plain", kPlain, 1.0}, {"ThreeFaces", kThreeFaces, 2.0}};
    const int lines = benchratio::ShortRun() ? 5 : kLinesTimed;
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::Ceiling> ceilings;
    for (const int history : benchratio::Sizes<int>({500, 5000, 50000}, {500})) {
        for (const Case& c : cases) {
            const std::string n = std::to_string(history);
            const std::string window = "BM_Window" + c.name + "/" + n;
            const std::string bareLine = "BM_Bare" + c.name + "/" + n;
            benchmark::RegisterBenchmark(window.c_str(), InWindow, history, c.text)
                ->Iterations(lines)
                ->Repetitions(benchratio::ShortRun() ? 1 : 5)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(bareLine.c_str(), BareDocument, history, c.text)
                ->Iterations(lines)
                ->Repetitions(benchratio::ShortRun() ? 1 : 5)
                ->Unit(benchmark::kMicrosecond);
            ceilings.push_back({c.name + " line in the window, history " + n, window, c.goalMs});
            comparisons.push_back({c.name + " line in the window / in a bare document, history " + n, window, bareLine,
                                   false, 0, {"lines", "text"}});
        }
    }
    const int result = benchratio::RunAndCompare(argc, argv, comparisons, ceilings);

    delete panel;
    slot.reset();
    InstallRoomChatPanelCalls({});
    SetRoomVoiceCalls({});
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    SkinImageList().SetPath(QString());
    SetLogSink(nullptr);
    return result;
}

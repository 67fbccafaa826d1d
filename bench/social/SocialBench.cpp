// The friend list and private chat under load, each beside its baseline in
// the same run:
// - a chat login reply of 10, 100 and 204 friends (the most one reply holds)
//   decoded and taken through RecMsg_101 (slots, rows, sort, counter), beside
//   decoding the same body alone; goal: at most 20x the decoding;
// - a private line routed to the last of 10, 100 and 1,000 chat windows
//   (RecMsg_106: finding the window, writing, queueing, the game line),
//   beside writing the same line with DoFriendChatMsg alone; goal: at most
//   3x the writing.
// Both sides of the login must take every friend of the reply, and both sides
// of the line must write it into the last window. The short run takes 10
// friends and 10 windows.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/ChatRouting.h"
#include "client/social/FriendPanel.h"
#include "client/social/FriendRoster.h"
#include "client/social/FriendRows.h"
#include "client/social/chatloginapi/ChatLogin.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/widgets/frmChat.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/codec/MirrorCodec.h"

#include "bench/BenchRatio.h"
#include "bench/social/ChatFrames.h"

#include <QApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace korvath;

const QString kMe = QStringLiteral("测试玩家一");

// A chat login reply of `friends` friends, every third one online.
QByteArray LoginBody(int friends) {
    QStringList fields{"1", "5001", QString::number(friends)};
    for (int i = 0; i < friends; ++i)
        fields << QString::number(i % 3 == 0 ? 7000 + i : 0) << QStringLiteral("好友%1号长名").arg(i, 3, 10, QLatin1Char('0'))
               << QStringLiteral("friend_%1").arg(i) << QString::number(880000 + i);
    return testkit::MirrorCodec(Net().tables).Encode(101, fields).body;
}

QStringList Decode(const QByteArray& body) {
    const MsgInfo info{static_cast<int32_t>(body.size()) + kFrameHeaderSize, 101, 1};
    QStringList fields;
    Net().tables.DecodeRecMsg(info, body, fields);
    return fields;
}

const QString kLine = QStringLiteral("今晚一起打一局吗？");

void DecodeLogin(benchmark::State& state, int friends) {
    const QByteArray body = LoginBody(friends);
    QStringList fields;
    for (auto _ : state) {
        fields = Decode(body);
        benchmark::DoNotOptimize(fields);
    }
    state.counters["friends"] = static_cast<double>((fields.size() - 3) / 4);
}
void ChatLogin(benchmark::State& state, int friends) {
    const QByteArray body = LoginBody(friends);
    ucList list;
    FriendPanel panel(list);
    panel.initFrame(nullptr, nullptr, nullptr);
    SetFriendPanel(&panel);
    for (auto _ : state) {
        RecMsg_101(Decode(body));
        benchmark::DoNotOptimize(panel.lbNum());
    }
    state.counters["friends"] = FriendRoster().FriendCount();
    SetFriendPanel(nullptr);
    FriendRoster() = {};
}

// `count` chat windows, the last one for "friend"; the line's window is shown.
int16_t MakeWindows(int count, std::vector<std::unique_ptr<frmChat>>& windows) {
    ChatWindows() = {};
    windows.clear();
    for (int i = 0; i < count; ++i) {
        const QString name = i == count - 1 ? QStringLiteral("friend") : QStringLiteral("其他%1").arg(i);
        windows.push_back(std::make_unique<frmChat>(name, nullptr));
        windows.back()->setProperty("nickName", name);
        ChatWindows().ChatForms.append(windows.back().get());
    }
    return static_cast<int16_t>(count);
}

void Trim(frmChat& window, int64_t iteration) {
    if (iteration % 512 == 0) window.RichTextBoxChat->clear();
}

// Whether the line reached the window it was for, the last.
void Report(benchmark::State& state, const frmChat& last) {
    state.counters["last_window_shows_the_line"] = last.RichTextBoxChat->toPlainText().contains(kLine) ? 1 : 0;
}

void WriteLine(benchmark::State& state, int count) {
    std::vector<std::unique_ptr<frmChat>> windows;
    const int16_t index = MakeWindows(count, windows);
    int64_t n = 0;
    for (auto _ : state) {
        Trim(*windows.back(), ++n);
        DoFriendChatMsg(index, kLine, false, true);
    }
    Report(state, *windows.back());
    ChatWindows() = {};
}
void RouteLine(benchmark::State& state, int count) {
    std::vector<std::unique_ptr<frmChat>> windows;
    MakeWindows(count, windows);
    FriendRoster() = {};
    FriendRoster().FriendList.append(FriendInfo(2, QStringLiteral("friend"), 1));
    const QStringList line{"7001", "0", kMe, "friend", kLine};
    int64_t n = 0;
    for (auto _ : state) {
        Trim(*windows.back(), ++n);
        RecMsg_106(line);
    }
    Report(state, *windows.back());
    TalkQueue() = {};
    ChatWindows() = {};
    FriendRoster() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterMessageTables(Net().tables);
    // The login reply asks for the war team and the blacklist on a link that
    // goes nowhere; the log stays quiet.
    chatframes::ChatLinkToNowhere();
    SetLogSink([](const QString&) {});
    SetGameChatLine([](const QByteArray&) {});
    ShellMain().MyInfo.nickName = kMe;
    ShellMain().MyInfo.chatId = 5001;
    // Named per count: the ratio report tells runs apart by name only.
    std::vector<benchratio::Comparison> comparisons;
    const auto compare = [&](const std::string& label, const std::string& ours, auto oursRun,
                             const std::string& baseline, auto baselineRun, int count, double goal,
                             const std::string& same) {
        const std::string n = std::to_string(count);
        benchmark::RegisterBenchmark((ours + "/" + n).c_str(), oursRun, count);
        benchmark::RegisterBenchmark((baseline + "/" + n).c_str(), baselineRun, count);
        comparisons.push_back({label + " " + n, ours + "/" + n, baseline + "/" + n, false, goal, {same}});
    };
    for (int friends : benchratio::Sizes<int>({10, 100, 204}, {10}))
        compare("chat login / decoding, friends:", "BM_ChatLogin", ChatLogin, "BM_DecodeLogin", DecodeLogin, friends, 20,
                "friends");
    for (int windows : benchratio::Sizes<int>({10, 100, 1000}, {10}))
        compare("routed line / written line, windows:", "BM_RouteLine", RouteLine, "BM_WriteLine", WriteLine, windows, 3,
                "last_window_shows_the_line");
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetGameChatLine(nullptr);
    SetLogSink(nullptr);
    Net() = {};
    return result;
}

// The chat server's friend messages against rosters of different sizes, each
// comparison in one run, per message:
// - 64 KB of friend state messages (107, 40 bytes a frame: 1,638 of them),
//   friends spread over the roster, at 300, 10,000 and 32,767 friends (the
//   most a roster holds): each message turning its friend online or
//   offline, the other way from where the messages before it left him; and
//   each repeating the state its friend has; goal: at most 2x the time a
//   message at 300 friends;
// - a roster built by add messages (104, result 1, a new friend each), at
//   300, 3,000 and 32,767 friends; goal: at most 2x the time an add at 300;
// - the same adds with the program's message-box pool: each add raises its
//   box "您已成功加…为好友!", a text of its own; the pool opens 32 boxes and
//   then gives each new text the box open longest; at 300, 3,000 and 10,000
//   adds; goal: at most 2x the time an add at 300;
// - friend requests (103) through the pool, each a question of its own: 32
//   boxes open and the rest wait as data; then every request is answered
//   (OK on its box), each answer showing the request that waited longest,
//   at 300 and 10,000 requests; goal: at most 2x the time a request at 300.
// The windows are those the program installs: the friend window on screen
// (offscreen) in a main window, and the room page's friend tab, whose list
// belongs to no window (the room page is not shown); each pass ends with a
// turn of the event loop and reads both lists' first rows, so that every
// sort left for later is part of the pass. Both sides of a comparison must
// have handled the same number of messages and hold one row per friend in
// each list (and as many boxes with the pool); the requests must all have
// been answered, from as many boxes. The short run takes 30 and 300 friends
// (40 and 100 with the pool, 40 and 100 requests) and 100 state messages.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendPanel.h"
#include "client/social/FriendReplies.h"
#include "client/social/FriendRoster.h"
#include "client/social/FriendRows.h"
#include "client/social/widgets/frmFriend.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/codec/MirrorCodec.h"

#include "bench/BenchRatio.h"
#include "bench/social/ChatFrames.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace korvath;

// 64 KB of 40-byte frames; the short run takes 100.
int StateFrames() { return benchratio::ShortRun() ? 100 : 65536 / 40; }

QString Name(int i) { return QStringLiteral("好友%1号").arg(i, 5, 10, QLatin1Char('0')); }

using chatframes::Decode;
using chatframes::Encode;
using chatframes::Frame;

Frame AddFrame(int i) {
    return Encode(104, {"1", QString::number(7000 + i), Name(i), QStringLiteral("friend_%1").arg(i),
                        QString::number(880000 + i)});
}

// The main window with the friend window on it, and the room page's tabs.
struct Windows {
    QWidget main;
    std::unique_ptr<social::frmFriend> friendWindow;
    std::array<ucList, RoomPlayerPanel::kTabs> tabs;
    RoomPlayerPanel roomPanel{{&tabs[0], &tabs[1], &tabs[2]}};

    Windows() {
        main.resize(1000, 700);
        ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main);
        friendWindow = std::make_unique<social::frmFriend>(&main);
        roomPanel.initFrame();
        SetFriendTabCalls({[this] { roomPanel.ShowMyFriends(); },
                           [this](int16_t index) { roomPanel.AddFrienducList(index); },
                           [this](const QString& name) { roomPanel.DelFrienducList(name); }});
        main.show();
        friendWindow->show();
        QCoreApplication::processEvents();
    }
    ~Windows() {
        SetFriendTabCalls({});
        friendWindow.reset();
        ProgramWindows() = {};
    }
    ucList& FriendList() { return friendWindow->Panel().List(); }
    // A turn of the event loop, then both lists read as their next paint reads them.
    void Turn() {
        QCoreApplication::processEvents();
        if (FriendList().ListCount() > 0) (void)FriendList().ListItem(0);
        if (tabs[1].ListCount() > 0) (void)tabs[1].ListItem(0);
    }
    void Clear() {
        FriendRoster() = {};
        friendWindow->ClearFriends();
        tabs[1].Clear();
    }
};

Windows& TheWindows() {
    static Windows* windows = new Windows;
    return *windows;
}

// Both lists hold one row per friend, or the run says so.
void CheckRows(benchmark::State& state, int friends) {
    Windows& w = TheWindows();
    if (w.FriendList().ListCount() != friends || w.tabs[1].ListCount() != friends)
        state.SkipWithError("a list does not hold one row per friend");
    state.counters["rows_per_friend"] = static_cast<double>(w.FriendList().ListCount()) / friends;
}

void QuietBoxes() {
    SetMessageBoxPool([](const MsgBoxRequest&) {});
}

void AddFriends(int friends) {
    for (int i = 0; i < friends; ++i) RecMsg_104(Decode(AddFrame(i)));
}

// Friends spread over the roster (friend k·7919 mod n for message k), from
// the states the roster holds, with each friend's state after each pass. As
// changes, in two passes over the same friends: each message turns its
// friend the other way from where the messages before it left him, so every
// message moves a row, and the second pass turns each friend back, so the
// passes alternate. As repeats: each message names the state its friend
// has, so no message changes anything.
struct StatePasses {
    std::array<std::vector<Frame>, 2> frames;
    std::array<std::vector<bool>, 2> online;  // per friend, after each pass
};

StatePasses MakeStatePasses(int friends, bool changes) {
    std::vector<bool> online;
    for (int i = 1; i <= friends; ++i) online.push_back(FriendRoster().FriendList.at(i)->State == 2);
    StatePasses passes;
    for (size_t pass = 0; pass < passes.frames.size(); ++pass) {
        for (int64_t k = 0; k < StateFrames(); ++k) {
            const auto i = static_cast<size_t>((k * 7919) % friends);
            if (changes) online[i] = !online[i];
            passes.frames[pass].push_back(
                Encode(107, {online[i] ? "1" : "2", QString::number(7000 + i), Name(static_cast<int>(i))}));
        }
        passes.online[pass] = online;
    }
    return passes;
}

void FriendStates(benchmark::State& state, int friends, bool changes) {
    Windows& w = TheWindows();
    QuietBoxes();
    w.Clear();
    AddFriends(friends);
    const StatePasses passes = MakeStatePasses(friends, changes);
    w.Turn();
    int64_t handled = 0;
    size_t pass = 0;
    for (auto _ : state) {
        for (const Frame& frame : passes.frames[pass]) {
            RecMsg_107(Decode(frame));
            ++handled;
        }
        w.Turn();
        pass ^= 1;
    }
    CheckRows(state, friends);
    const std::vector<bool>& online = passes.online[pass ^ 1];
    for (int i = 1; i <= friends; ++i)
        if ((FriendRoster().FriendList.at(i)->State == 2) != online[static_cast<size_t>(i - 1)])
            state.SkipWithError("a friend's state is not the one his messages left");
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
}

void BuildRoster(benchmark::State& state, int friends, bool pool) {
    Windows& w = TheWindows();
    std::vector<Frame> frames;
    for (int i = 0; i < friends; ++i) frames.push_back(AddFrame(i));
    int64_t boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Clear();
        if (pool) CreateSpecialMB();
        else QuietBoxes();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const Frame& frame : frames) RecMsg_104(Decode(frame));
        w.Turn();
        boxes += pool ? MsgBoxCount() - 4 : 0;
    }
    CheckRows(state, friends);
    state.counters["boxes"] = static_cast<double>(boxes) / static_cast<double>(state.iterations());
    if (pool) {
        state.counters["MB"] = benchratio::InUseMegabytes();
        ReleaseMsgBoxes();
        QCoreApplication::processEvents();
    }
}

Frame RequestFrame(int i) { return Encode(103, {"1", QString::number(7000 + i), Name(i), QString()}); }

void AnswerRequests(benchmark::State& state, int requests) {
    std::vector<Frame> frames;
    for (int i = 0; i < requests; ++i) frames.push_back(RequestFrame(i));
    int64_t answered = 0;
    int64_t boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CreateSpecialMB();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const Frame& frame : frames) RecMsg_103(Decode(frame));
        boxes += MsgBoxCount() - 4;
        for (int16_t slot = 5; slot <= MsgBoxCount(); ++slot) {
            for (frmMsgBox* box = MsgBoxAt(slot); box->isVisible(); ++answered) emit box->ibtnOK->Click();
        }
        QCoreApplication::processEvents();
    }
    state.counters["boxes"] = static_cast<double>(boxes) / static_cast<double>(state.iterations());
    state.counters["MB"] = benchratio::InUseMegabytes();
    if (answered != requests * state.iterations() || UiKit().MsgBoxWaiting.Count() != 0)
        state.SkipWithError("a request was not answered once");
    ReleaseMsgBoxes();
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterMessageTables(Net().tables);
    RegisterFriendReplies();
    chatframes::ChatLinkToNowhere();
    SetLogSink([](const QString&) {});
    ShellMain().MyInfo.nickName = QStringLiteral("测试玩家一");
    ShellMain().MyInfo.chatId = 5001;

    std::vector<benchratio::Comparison> comparisons;
    using Run = void (*)(benchmark::State&, int);
    const auto compare = [&](const std::string& label, const std::string& name, const std::vector<int>& sizes, Run run,
                             bool perItem, std::vector<std::string> same) {
        for (int n : sizes) benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(), run, n);
        for (size_t k = 1; k < sizes.size(); ++k) {
            benchratio::Comparison c{label + std::to_string(sizes[k]) + " / " + std::to_string(sizes[0]),
                                     name + "/" + std::to_string(sizes[k]), name + "/" + std::to_string(sizes[0]),
                                     false, 2.0, same};
            if (perItem) {
                c.oursItems = sizes[k];
                c.baselineItems = sizes[0];
            }
            comparisons.push_back(c);
        }
    };
    const std::vector<int> rosters = benchratio::Sizes<int>({300, 10000, 32767}, {30, 300});
    compare("64 KB of friend states, each a change, per message, friends: ", "BM_FriendStates", rosters,
            [](benchmark::State& state, int n) { FriendStates(state, n, true); }, false, {"messages", "rows_per_friend"});
    compare("64 KB of friend states, each a repeat, per message, friends: ", "BM_FriendRepeats", rosters,
            [](benchmark::State& state, int n) { FriendStates(state, n, false); }, false,
            {"messages", "rows_per_friend"});
    compare("a roster built by adds, per add, friends: ", "BM_AddFriends",
            benchratio::Sizes<int>({300, 3000, 32767}, {30, 300}),
            [](benchmark::State& state, int n) { BuildRoster(state, n, false); }, true, {"rows_per_friend"});
    compare("adds with the message-box pool, per add, friends: ", "BM_AddFriendsWithBoxes",
            benchratio::Sizes<int>({300, 3000, 10000}, {40, 100}),
            [](benchmark::State& state, int n) { BuildRoster(state, n, true); }, true, {"rows_per_friend", "boxes"});
    compare("friend requests answered through the message-box pool, per request, requests: ", "BM_AnswerRequests",
            benchratio::Sizes<int>({300, 10000}, {40, 100}), AnswerRequests, true, {"boxes"});
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetLogSink(nullptr);
    Net() = {};
    return result;
}

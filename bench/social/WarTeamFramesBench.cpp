// The chat server's war-team messages against teams and directories of
// different sizes, each comparison in one run:
// - 64 KB of member additions (117, a new member each, 49 bytes a frame:
//   1,337 of them) to a team of 300 and of 30,000 members; goal: at most 2x
//   the time an addition at 300;
// - 64 KB of member states (116) naming members across the team, each
//   turning one online or offline the other way from where the states
//   before it left him, so that every state moves a row: one state a
//   message (1,489 of them), and 8 messages of 429 states; the member list
//   read after each message, as a turn of the event loop reads it; for
//   teams of 300 and 30,000; goal: at most 2x the time a message at 300;
// - the packets of a team of 32,318 members (113 packets of 286 members,
//   111) whose series states 255 packets, beside the same packets of a
//   series stating 114; none completes the series; goal: at most 2x the
//   time a packet of the honest series;
// - 64 KB of directory pages (113, 26 bytes a frame: 2,520 of them, no team
//   on them) alternating page 1 and page 4,096, beside pages 1 and 2; goal:
//   at most 2x the time a page at 1 and 2.
// The war-team window is on screen (offscreen); each pass of the member
// additions ends with a turn of the event loop and reads the member list's
// first row, so that the sort left for later is part of the pass, and the
// additions are taken back between passes, outside the time. Both sides of a
// comparison must have handled the same messages and, for the team, hold one
// row per member. The short run takes 30 and 300 members, 100 additions,
// 20 messages of one state and one of 429, and 4 packets.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamDirectoryPage.h"
#include "client/social/WarTeamReplies.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/codec/MirrorCodec.h"

#include "bench/BenchRatio.h"
#include "bench/social/ChatFrames.h"

#include <QApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace korvath;

constexpr int kMembersPerPacket = 286;
constexpr int kStatesPerMessage = 429;
constexpr int kServerTeamId = 4077;

QString Name(int i) { return QStringLiteral("队员%1号").arg(i, 5, 10, QLatin1Char('0')); }
QString Newcomer(int i) { return QStringLiteral("新人%1号").arg(i, 5, 10, QLatin1Char('0')); }

using chatframes::Decode;
using chatframes::Encode;
using chatframes::Frame;

int FrameBytes(const Frame& frame) { return static_cast<int>(frame.body.size()) + kFrameHeaderSize; }

// Packet `index` of a series stating `stated` packets, members first … first + n - 1.
Frame Packet(int stated, int index, int first, int n) {
    QStringList f{"1", QString::number(stated), QString::number(index), QString::number(kServerTeamId), "77", Name(0),
                  QStringLiteral("龙之队"), "3", QStringLiteral("每晚八点集合训练"), QString::number(n), "1", "2", "3", "4"};
    for (int i = first; i < first + n; ++i) f << Name(i) << "0" << QString::number(20000 + i) << "1";
    return Encode(111, f);
}

Frame Change(int action, const QString& name) {
    return Encode(117, {"1", "77", QString::number(action), "1", name, "3", "555", "1"});
}

struct Window {
    social::frmWarChat window{nullptr};
    Window() {
        window.show();
        QCoreApplication::processEvents();
    }
    ucList& List() { return window.ucLvChat->List(); }
    void Turn() {
        QCoreApplication::processEvents();
        if (List().ListCount() > 0) (void)List().ListItem(0);
    }
};

Window& TheWindow() {
    static Window* window = new Window;
    return *window;
}

// A complete team of `members`, its rows in the window.
void MakeTeam(int members) {
    MyWarTeam() = {};
    WarTeamInfoAssembling() = false;
    const int packets = (members + kMembersPerPacket - 1) / kMembersPerPacket;
    for (int p = 0; p < packets; ++p) {
        const int first = p * kMembersPerPacket;
        RecMsg_111(Decode(Packet(packets, p + 1, first, std::min(kMembersPerPacket, members - first))));
    }
    TheWindow().Turn();
}

void CheckRows(benchmark::State& state, int members) {
    const int rows = TheWindow().List().ListCount();
    if (rows != members || MyWarTeam().MemberCount != members) state.SkipWithError("the list does not hold one row per member");
    state.counters["rows_per_member"] = static_cast<double>(rows) / members;
}

void MemberJoins(benchmark::State& state, int members) {
    MakeTeam(members);
    std::vector<Frame> joins;
    std::vector<Frame> leaves;
    const int frames = benchratio::ShortRun() ? 100 : 65536 / 49;
    for (int k = 0; k < frames; ++k) {
        joins.push_back(Change(1, Newcomer(k)));
        leaves.push_back(Change(2, Newcomer(k)));
    }
    if (FrameBytes(joins.front()) != 49) state.SkipWithError("an addition is not 49 bytes");
    Window& w = TheWindow();
    int64_t handled = 0;
    for (auto _ : state) {
        for (const Frame& frame : joins) RecMsg_117(Decode(frame));
        w.Turn();
        handled += static_cast<int64_t>(joins.size());
        state.PauseTiming();
        if (MyWarTeam().MemberCount != members + static_cast<int>(joins.size())) state.SkipWithError("an addition was lost");
        for (auto it = leaves.rbegin(); it != leaves.rend(); ++it) RecMsg_117(Decode(*it));
        w.window.iBtnClean_Click();
        w.Turn();
        state.ResumeTiming();
    }
    CheckRows(state, members);
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
}

// Two passes of `messages` member-state messages of `perMessage` states each,
// naming members other than the captain across the team, the same members
// in both. Each state turns its member the other way from where the states
// before it left him, so every state changes the member's row; the second
// pass turns each member back, so the passes alternate. Made from the team
// as it stands.
struct StatePasses {
    std::array<std::vector<Frame>, 2> frames;
    std::array<std::vector<uint8_t>, 2> after;  // each member's Online after each pass
};

StatePasses MakeStatePasses(int perMessage, int messages) {
    const WarTeamInfo& team = MyWarTeam();
    const int members = team.MemberCount;
    std::vector<uint8_t> online(static_cast<size_t>(members));
    for (int i = 0; i < members; ++i) online[static_cast<size_t>(i)] = team.Member(i + 1)->Online ? 1 : 0;
    StatePasses passes;
    for (int pass = 0; pass < 2; ++pass) {
        int64_t at = 0;
        for (int m = 0; m < messages; ++m) {
            QStringList f{QString::number(kServerTeamId), QString::number(perMessage)};
            for (int k = 0; k < perMessage; ++k, ++at) {
                const int i = 1 + static_cast<int>((at * 7919) % (members - 1));
                uint8_t& value = online[static_cast<size_t>(i)];
                value ^= 1;
                f << "1" << Name(i) << QString::number(value);
            }
            passes.frames[static_cast<size_t>(pass)].push_back(Encode(116, f));
        }
        passes.after[static_cast<size_t>(pass)] = online;
    }
    return passes;
}

void MemberStates(benchmark::State& state, int members, int perMessage) {
    MakeTeam(members);
    QStringList sample{QString::number(kServerTeamId), QString::number(perMessage)};
    for (int k = 0; k < perMessage; ++k) sample << "1" << Name(1) << "1";
    const int messages = benchratio::ShortRun() ? (perMessage == 1 ? 20 : 1) : 65536 / FrameBytes(Encode(116, sample));
    const StatePasses passes = MakeStatePasses(perMessage, messages);
    Window& w = TheWindow();
    int64_t handled = 0;
    size_t pass = 0;
    for (auto _ : state) {
        for (const Frame& frame : passes.frames[pass]) {
            RecMsg_116(Decode(frame));
            w.Turn();
        }
        handled += static_cast<int64_t>(messages);
        pass ^= 1;
    }
    const std::vector<uint8_t>& expected = passes.after[pass ^ 1];
    for (int i = 1; i < members; ++i)
        if (MyWarTeam().Member(i + 1)->Online != expected[static_cast<size_t>(i)]) state.SkipWithError("a state was lost");
    CheckRows(state, members);
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
}

void TeamPackets(benchmark::State& state, int stated) {
    const int count = benchratio::ShortRun() ? 4 : 113;
    std::vector<Frame> packets;
    for (int p = 0; p < count; ++p) packets.push_back(Packet(stated, p + 1, p * kMembersPerPacket, kMembersPerPacket));
    int64_t members = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MyWarTeam() = {};
        WarTeamInfoAssembling() = false;
        state.ResumeTiming();
        for (const Frame& frame : packets) RecMsg_111(Decode(frame));
        members += MyWarTeam().MemberCount;
        if (!WarTeamInfoAssembling()) state.SkipWithError("the series completed");
    }
    state.counters["members"] = static_cast<double>(members) / static_cast<double>(state.iterations());
    MyWarTeam() = {};
}

void DirectoryPages(benchmark::State& state, int farPage) {
    const Frame first = Encode(113, {"1", "1", "4096", "0"});
    const Frame other = Encode(113, {"1", QString::number(farPage), "4096", "0"});
    const int frames = 65536 / FrameBytes(first);
    int64_t handled = 0;
    for (auto _ : state) {
        for (int k = 0; k < frames; ++k) RecMsg_113(Decode(k % 2 ? other : first));
        handled += frames;
    }
    if (WarTeamDirectory().OtherWarTeam.count() != (farPage - 1) * 8) state.SkipWithError("the page was not stored");
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
    WarTeamDirectory() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterMessageTables(Net().tables);
    chatframes::ChatLinkToNowhere();
    SetLogSink([](const QString&) {});
    SetMessageBoxPool([](const MsgBoxRequest&) {});
    ShellMain().MyInfo.nickName = Name(1);
    ShellMain().MyInfo.chatId = 5001;

    std::vector<benchratio::Comparison> comparisons;
    using Run = void (*)(benchmark::State&, int);
    const auto compare = [&](const std::string& label, const std::string& name, const std::vector<int>& sizes, Run run,
                             std::vector<std::string> same) {
        for (int n : sizes) benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(), run, n);
        for (size_t k = 1; k < sizes.size(); ++k)
            comparisons.push_back({label + std::to_string(sizes[k]) + " / " + std::to_string(sizes[0]),
                                   name + "/" + std::to_string(sizes[k]), name + "/" + std::to_string(sizes[0]), false,
                                   2.0, same});
    };
    const std::vector<int> teams = benchratio::Sizes<int>({300, 30000}, {30, 300});
    compare("64 KB of member additions, per addition, members: ", "BM_MemberJoins", teams, MemberJoins,
            {"messages", "rows_per_member"});
    compare("64 KB of member states, one a message read after each, per message, members: ", "BM_MemberState",
            teams, [](benchmark::State& state, int n) { MemberStates(state, n, 1); }, {"messages", "rows_per_member"});
    compare("64 KB of member states, 429 a message read after each, per message, members: ", "BM_MemberStates",
            teams, [](benchmark::State& state, int n) { MemberStates(state, n, kStatesPerMessage); },
            {"messages", "rows_per_member"});
    compare("team packets, per packet, packets stated: ", "BM_TeamPackets", {114, 255}, TeamPackets, {"members"});
    compare("64 KB of directory pages alternating with page 1, per page, the other page: ", "BM_DirectoryPages",
            {2, 4096}, DirectoryPages, {"messages"});
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetMessageBoxPool(nullptr);
    SetLogSink(nullptr);
    Net() = {};
    return result;
}

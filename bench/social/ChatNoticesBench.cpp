// The chat server's blacklist and notice messages against what they fill,
// each comparison in one run:
// - 64 KB of blacklist adds (121, action 1, a new name each, 37 bytes a
//   frame: 1,771 of them) to a blacklist of 300 and of 30,000 names; goal:
//   at most 2x the time an add at 300;
// - 64 KB of login blacklists (120) of 255 names (the most one holds),
//   beside the same bytes in lists of one name; goal: at most 2x the time a
//   name in lists of one;
// - 64 KB of game-master lines (124, 55 bytes a frame) with 300 and 30,000
//   lines in the system messages already; goal: at most 2x the time a line
//   at 300.
// Each add raises a box; the pool takes it and drops it (the pool's own
// cost with thousands of boxes is bench_social_friendframes'). The adds are
// taken back between passes, outside the time. Both sides of a comparison
// must have handled the same messages. The short run takes 30 and 300.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NetState.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/BlackList.h"
#include "client/social/ChatLinkNotices.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "testkit/codec/MirrorCodec.h"

#include "bench/BenchRatio.h"
#include "bench/social/ChatFrames.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace korvath;

QString Name(int i) { return QStringLiteral("黑名单%1号").arg(i, 5, 10, QLatin1Char('0')); }

using chatframes::Decode;
using chatframes::Encode;
using chatframes::Frame;

int Frames(const Frame& frame) { return 65536 / (static_cast<int>(frame.body.size()) + kFrameHeaderSize); }

void BlackListAdds(benchmark::State& state, int names) {
    QStringList held;
    for (int i = 0; i < names; ++i) held << Name(i);
    std::vector<Frame> adds;
    const int frames = Frames(Encode(121, {"1", "1", Name(0)}));
    for (int k = 0; k < frames; ++k) adds.push_back(Encode(121, {"1", "1", Name(names + k)}));
    int64_t handled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BlackList() = {};
        {
            // A list of the blacklist's own, grown as a message's list grows.
            QStringList names;
            for (const QString& name : held) names << name;
            BlackList().Replace(names);
        }
        state.ResumeTiming();
        for (const Frame& frame : adds) RecMsg_121(Decode(frame));
        handled += frames;
        if (BlackList().Count != names + frames) state.SkipWithError("an add was lost");
    }
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
    BlackList() = {};
}

void BlackListLogins(benchmark::State& state, int perList) {
    QStringList fields{QString::number(perList)};
    for (int i = 0; i < perList; ++i) fields << Name(i);
    const Frame frame = Encode(120, fields);
    const int frames = Frames(frame);
    int64_t names = 0;
    for (auto _ : state) {
        for (int k = 0; k < frames; ++k) RecMsg_120(Decode(frame));
        names += static_cast<int64_t>(frames) * BlackList().Count;
    }
    state.counters["names"] = static_cast<double>(names) / static_cast<double>(state.iterations());
    BlackList() = {};
}

// The names 64 KB of login lists of `perList` names hold.
double LoginNames(int perList) {
    QStringList fields{QString::number(perList)};
    for (int i = 0; i < perList; ++i) fields << Name(i);
    return static_cast<double>(Frames(Encode(120, fields))) * perList;
}

void GameMasterLines(benchmark::State& state, int lines) {
    const Frame frame = Encode(124, {"0", QStringLiteral("管理员"), QStringLiteral("今晚八点联赛开始")});
    const int frames = Frames(frame);
    int64_t handled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SysMsgList() = {};
        for (int i = 0; i < lines; ++i) SysMsgList().Append(QStringLiteral("系统消息"));
        RoomChatLines().Clear();
        state.ResumeTiming();
        for (int k = 0; k < frames; ++k) RecMsg_124(Decode(frame));
        handled += frames;
        if (SysMsgList().count != lines + frames) state.SkipWithError("a line was lost");
    }
    state.counters["messages"] = static_cast<double>(handled) / static_cast<double>(state.iterations());
    SysMsgList() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    QCoreApplication app(argc, argv);
    RegisterMessageTables(Net().tables);
    SetLogSink([](const QString&) {});
    SetMessageBoxPool([](const MsgBoxRequest&) {});
    RoomChatLines().startChatBuffer = [] {};

    std::vector<benchratio::Comparison> comparisons;
    using Run = void (*)(benchmark::State&, int);
    const auto compare = [&](const std::string& label, const std::string& name, const std::vector<int>& sizes, Run run) {
        for (int n : sizes) benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(), run, n);
        for (size_t k = 1; k < sizes.size(); ++k)
            comparisons.push_back({label + std::to_string(sizes[k]) + " / " + std::to_string(sizes[0]),
                                   name + "/" + std::to_string(sizes[k]), name + "/" + std::to_string(sizes[0]), false,
                                   2.0, {"messages"}});
    };
    const std::vector<int> held = benchratio::Sizes<int>({300, 30000}, {30, 300});
    compare("64 KB of blacklist adds, per add, names held: ", "BM_BlackListAdds", held, BlackListAdds);
    // Lists of 255 names fill fewer frames than lists of one: compared per name.
    benchmark::RegisterBenchmark("BM_BlackListLogins/1", BlackListLogins, 1);
    benchmark::RegisterBenchmark("BM_BlackListLogins/255", BlackListLogins, 255);
    comparisons.push_back({"64 KB of login blacklists, per name, names a list: 255 / 1", "BM_BlackListLogins/255",
                           "BM_BlackListLogins/1", false, 2.0, {}, false, LoginNames(255), LoginNames(1)});
    compare("64 KB of game-master lines, per line, lines held: ", "BM_GameMasterLines", held, GameMasterLines);
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetMessageBoxPool(nullptr);
    SetLogSink(nullptr);
    Net() = {};
    return result;
}

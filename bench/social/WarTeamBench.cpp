// The user's war team arriving, beside its baseline in the same run: the
// team of 10, 100 and 1,000 members in packets of at most 286 members and
// its member states, a state per member, in messages of at most 429 states
// (the most one 8,192-byte frame holds of either: one message for 10 and
// 100 members), decoded and taken through RecMsg_111 and RecMsg_116 into
// the war-team window's member list, beside decoding the same bodies alone.
// Each pass ends with a turn of the event loop. With the window closed (as
// at log-in) the list paints nothing; with the window on screen (offscreen)
// the member list must paint exactly once in the turn, whatever the number
// of members; either way the pass reads the list's first row, the captain's,
// so that the list's sort is part of the pass. Goal for both: at most 10x the decoding, the same at every
// size, and at most 10x the time for 10x the members: the cost grows
// linearly with the team. Beside its decoding, a pass must decode the same
// bodies into the same fields; at every size, the list must hold a row for
// every member. The short run takes teams of 10 and 100.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamReplies.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/support/ErrorLog.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/codec/MirrorCodec.h"

#include "bench/BenchRatio.h"
#include "bench/social/ChatFrames.h"
#include "testkit/common/PaintCounter.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

using namespace korvath;

constexpr int kMembersPerPacket = 286;
constexpr int kStatesPerMessage = 429;

QString Name(int i) { return QStringLiteral("队员%1号").arg(i, 4, 10, QLatin1Char('0')); }

// The bodies of the team's packets and of one 116 with every member online.
std::vector<std::pair<int, QByteArray>> Bodies(int members) {
    const testkit::MirrorCodec codec(Net().tables);
    std::vector<std::pair<int, QByteArray>> bodies;
    const int packets = (members + kMembersPerPacket - 1) / kMembersPerPacket;
    for (int p = 0; p < packets; ++p) {
        const int first = p * kMembersPerPacket;
        const int n = std::min(kMembersPerPacket, members - first);
        QStringList f{"1", QString::number(packets), QString::number(p + 1), "4077", "77", Name(0), QStringLiteral("龙之队"),
                      "3", QStringLiteral("每晚八点集合训练"), QString::number(n), "1", "2", "3", "4"};
        for (int i = first; i < first + n; ++i) f << Name(i) << "0" << QString::number(20000 + i) << QString::number(i % 5 ? 1 : 0);
        bodies.emplace_back(111, codec.Encode(111, f).body);
    }
    for (int first = 0; first < members; first += kStatesPerMessage) {
        const int n = std::min(kStatesPerMessage, members - first);
        QStringList states{"4077", QString::number(n)};
        for (int i = first; i < first + n; ++i) states << "1" << Name(i) << "1";
        bodies.emplace_back(116, codec.Encode(116, states).body);
    }
    return bodies;
}

QStringList Decode(int type, const QByteArray& body) {
    const MsgInfo info{static_cast<int32_t>(body.size()) + kFrameHeaderSize, type, 1};
    QStringList fields;
    Net().tables.DecodeRecMsg(info, body, fields);
    return fields;
}

// Every body is there and decodes whole, or the run says so.
bool Whole(benchmark::State& state, const std::vector<std::pair<int, QByteArray>>& bodies) {
    for (const auto& [type, body] : bodies) {
        if (body.isEmpty() || Decode(type, body).isEmpty()) {
            state.SkipWithError("a message does not fit its frame");
            return false;
        }
    }
    return true;
}

void Report(benchmark::State& state, const std::vector<std::pair<int, QByteArray>>& bodies, int64_t fields) {
    state.counters["bodies"] = static_cast<double>(bodies.size());
    state.counters["fields_per_pass"] = static_cast<double>(fields) / static_cast<double>(state.iterations());
}

void DecodeTeam(benchmark::State& state, int members) {
    const auto bodies = Bodies(members);
    if (!Whole(state, bodies)) return;
    int64_t fields = 0;
    for (auto _ : state) {
        for (const auto& [type, body] : bodies) {
            const QStringList decoded = Decode(type, body);
            fields += decoded.size();
            benchmark::DoNotOptimize(decoded);
        }
    }
    Report(state, bodies, fields);
}

using testkit::PaintCounter;

void ReceiveTeam(benchmark::State& state, int members, bool shown) {
    const auto bodies = Bodies(members);
    if (!Whole(state, bodies)) return;
    social::frmWarChat window(nullptr);
    if (shown) window.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    window.ucLvChat->installEventFilter(&counter);
    int64_t decoded = 0;
    for (auto _ : state) {
        counter.paints = 0;
        for (const auto& [type, body] : bodies) {
            const QStringList fields = Decode(type, body);
            decoded += fields.size();
            if (type == 111) RecMsg_111(fields);
            else RecMsg_116(fields);
        }
        QCoreApplication::processEvents();
        const ucList& list = window.ucLvChat->List();
        if (list.ListCount() != members) state.SkipWithError("the member list is incomplete");
        // Reading the order makes the list sort, shown or not.
        if (list.ListItem(0)->Key != Name(0)) state.SkipWithError("the captain's row is not first");
        if (counter.paints != (shown ? 1 : 0)) state.SkipWithError("the member list did not paint as often as it shows");
    }
    Report(state, bodies, decoded);
    state.counters["rows_per_member"] = static_cast<double>(window.ucLvChat->List().ListCount()) / members;
    MyWarTeam() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterMessageTables(Net().tables);
    // A complete team asks for the member states on a link that goes nowhere.
    chatframes::ChatLinkToNowhere();
    SetLogSink([](const QString&) {});
    ShellMain().MyInfo.nickName = Name(1);
    ShellMain().MyInfo.chatId = 5001;
    std::vector<benchratio::Comparison> comparisons;
    const std::vector<int> sizes = benchratio::Sizes<int>({10, 100, 1000}, {10, 100});
    for (int members : sizes) {
        const std::string n = std::to_string(members);
        const std::string decode = "BM_DecodeTeam/" + n;
        for (const auto& [shown, name] :
             {std::pair{false, "BM_ReceiveTeamClosed/"}, std::pair{true, "BM_ReceiveTeamShown/"}}) {
            const std::string ours = name + n;
            benchmark::RegisterBenchmark(ours.c_str(), ReceiveTeam, members, shown);
            comparisons.push_back({std::string(shown ? "window shown" : "window closed") +
                                       ": team and states / decoding, members: " + n,
                                   ours, decode, false, 10.0, {"bodies", "fields_per_pass"}});
        }
        benchmark::RegisterBenchmark(decode.c_str(), DecodeTeam, members);
    }
    for (const auto& [window, name] :
         {std::pair{"window closed", "BM_ReceiveTeamClosed/"}, std::pair{"window shown", "BM_ReceiveTeamShown/"}}) {
        for (size_t k = 1; k < sizes.size(); ++k) {
            const std::string larger = std::to_string(sizes[k]);
            const std::string smaller = std::to_string(sizes[k - 1]);
            comparisons.push_back({std::string(window) + ": growth, members: " + larger + " / " + smaller,
                                   std::string(name) + larger, std::string(name) + smaller, false, 10.0,
                                   {"rows_per_member"}});
        }
    }
    const int result = benchratio::RunAndCompare(argc, argv, comparisons);
    SetLogSink(nullptr);
    Net() = {};
    return result;
}

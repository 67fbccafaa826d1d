// The room server's team data (40) and game results (49) as the client takes
// them: bodies of 1, 11, 100 and 233 members (the most an 8192-byte frame
// holds) and of 1, 11, 100 and 255 players (the most a count byte names),
// each decoded by the client's field tables and run through its handler into
// the team record or the result list. The baselines decode the same bodies
// alone; both run in the same process, and the ratios show what the handlers
// add to decoding. Both sides must decode the same body into the same
// fields. The short run takes the bodies of 11 members and of 11 players.
#include "bench/BenchRatio.h"
#include "client/app/GameTeamInstalls.h"
#include "client/game/GameStartCalls.h"
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/ResultReplies.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamReplies.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "testkit/codec/MirrorCodec.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

QByteArray Body(const korvath::MessageTables& tables, int type, const QStringList& fields) {
    const testkit::PlatformBody body = testkit::MirrorCodec(tables).Encode(type, fields);
    if (!body.ok()) {
        std::fprintf(stderr, "type %d: %s\n", type, qPrintable(body.error));
        std::abort();
    }
    return body.body + '\0';
}

// A host team of `members`: slots 0 … 10 once, the rest above slot 10.
QStringList TeamFields(int members) {
    QStringList fields{"4", "10", QString::number(members)};
    for (int i = 0; i < members; ++i)
        fields << QString::number(i) << "0" << QString::number(100 + i) << QString::number(10000 + i)
               << QStringLiteral("名字十五字节的%1").arg(i % 10) << "3" << "12" << "0" << "0" << "501";
    return fields;
}

QStringList ResultFields(int players) {
    QStringList fields{"1", "1", QString::number(players)};
    for (int i = 0; i < players; ++i)
        fields << "1" << QString::number(10000 + i) << QStringLiteral("名字十五字节的%1").arg(i % 10) << "3" << "12"
               << "1" << "0" << "0" << QString::number(1 + i % 2);
    return fields;
}

struct Setting {
    Setting() {
        korvath::RegisterMessageTables(tables);
        korvath::SetLogSink([](const QString&) {});
        // The windows answer and do nothing, so that only the handlers are timed.
        korvath::GameStartCalls game;
        game.showPlayer = [](int) {};
        game.showActivityInfo = [](bool, int32_t) {};
        game.showHostTeamfrm = [] {};
        game.hideSlotMenu = [] {};
        game.showEnterOrStart = [] {};
        korvath::InstallGameStartCalls(std::move(game));
        korvath::InstallGameTeamCalls();
        korvath::RoomPageCalls page;
        page.showHostTeam = [] {};
        korvath::InstallRoomPageCalls(std::move(page));
        korvath::RoomEntryCalls entry;
        entry.boxVisible = [] { return false; };
        entry.teamBoxVisible = [] { return false; };
        korvath::InstallRoomEntryCalls(std::move(entry));
        korvath::SetFormLoad(QStringLiteral("frmscore"), [] {});
        korvath::ShellMain().MyInfo.nickName = QStringLiteral("名字十五字节的7");
    }
    korvath::MessageTables tables;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

bool Decode(int type, const QByteArray& body, QStringList& fields) {
    korvath::MsgInfo info;
    info.cmdType = type;
    info.size = static_cast<int32_t>(body.size()) - 1 + korvath::kFrameHeaderSize;
    return TheSetting().tables.DecodeRecMsg(info, body, fields);
}

void Run(benchmark::State& state, int type, const QStringList& sent, bool handle) {
    const QByteArray body = Body(TheSetting().tables, type, sent);
    QStringList fields;
    for (auto _ : state) {
        if (!Decode(type, body, fields)) state.SkipWithError("the body did not decode");
        if (!handle) {
            benchmark::DoNotOptimize(fields);
            continue;
        }
        if (type == 40) {
            korvath::RecMsg_40(fields);
            benchmark::DoNotOptimize(korvath::Team().TeamCount);
        } else {
            korvath::Scores() = {};
            korvath::RecMsg_49(fields);
            if (korvath::Scores().ScoreCount != 1) state.SkipWithError("the result was not kept");
        }
    }
    state.counters["body bytes"] = static_cast<double>(body.size() - 1);
    state.counters["fields"] = static_cast<double>(fields.size());
}

std::string Name(const char* what, int type, int groups) {
    return std::string(what) + "_" + std::to_string(type) + "/" + std::to_string(groups);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    std::vector<benchratio::Comparison> comparisons;
    const auto add = [&](int type, int groups, const QStringList& fields, double goal) {
        const std::string handled = Name("BM_DecodeAndHandle", type, groups);
        const std::string decoded = Name("BM_DecodeOnly", type, groups);
        benchmark::RegisterBenchmark(decoded.c_str(), [=](benchmark::State& s) { Run(s, type, fields, false); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(handled.c_str(), [=](benchmark::State& s) { Run(s, type, fields, true); })
            ->Unit(benchmark::kMicrosecond);
        comparisons.push_back({"type " + std::to_string(type) + " with " + std::to_string(groups) +
                                   " groups, handled over decoded alone",
                               handled, decoded, false, goal, {"body bytes", "fields"}});
    };
    for (const int members : benchratio::Sizes<int>({1, 11, 100, 233}, {11})) add(40, members, TeamFields(members), 4.0);
    for (const int players : benchratio::Sizes<int>({1, 11, 100, 255}, {11})) add(49, players, ResultFields(players), 4.0);
    return benchratio::RunAndCompare(argc, argv, comparisons);
}

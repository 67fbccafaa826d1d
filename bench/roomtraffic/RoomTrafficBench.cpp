// A busy room arriving: 1,000 players in 20 pages of 50 (type 5), 300 hosts
// in 10 pages of 30 (type 63) and 300 host changes (type 64 kind 2), each
// body decoded by the client's field tables and run through the receive
// handlers into the host table, the player list and the panels' rows. The
// baseline decodes the same bodies alone. Both run in the same process; the
// ratio shows what the handlers and panels add to decoding. Both sides must
// decode every body into the same fields. The short run takes 100 players in
// 2 pages, 30 hosts in one page and 30 host changes.
#include "bench/BenchRatio.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "testkit/codec/MirrorCodec.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Goes into every type 63 and 64 body and into the room set as `CurRoom`, so the host messages
// concern the room the user is in.
constexpr int kRoomId = 10;

struct Body {
    int cmdType = 0;
    QByteArray bytes;  // with the zero the frame reader appends
};

// Thirteen fields for one host, in the order the type 63 and 64 tables encode them. A host page is
// therefore 3 + 30 * 13 = 393 fields and a host change 3 + 13 = 16.
QStringList HostFields(int id, int players, int state) {
    return {QString::number(id), QStringLiteral("主机%1号").arg(id), QStringLiteral("16777343"), "0", "0",
            QString::number(players), "10", "0", QString::number(state), "1001", "-ap", "", ""};
}

// Read when the bodies are built and again by the row check after each handling pass, so the
// short-run choice must be settled before the first `TheRoom()` and stay as it is.
int PlayerPages() { return benchratio::ShortRun() ? 2 : 20; }
int HostPages() { return benchratio::ShortRun() ? 1 : 10; }

// Encodes the traffic once, in the order it is replayed: player pages, host pages, then host
// changes, so that each change names a host already listed. A full run gives 20 + 10 + 300 = 330
// bodies, a short one 2 + 1 + 30 = 33.
std::vector<Body> MakeBodies(const korvath::MessageTables& tables) {
    const testkit::MirrorCodec codec(tables);
    std::vector<Body> bodies;
    const auto add = [&](int type, const QStringList& fields) {
        const testkit::PlatformBody body = codec.Encode(type, fields);
        // Stops the program, since a body left out would shrink the work of both sides alike and
        // their counters would still agree.
        if (!body.ok()) {
            std::fprintf(stderr, "type %d: %s\n", type, qPrintable(body.error));
            std::abort();
        }
        bodies.push_back({type, body.body + '\0'});
    };
    for (int page = 0; page < PlayerPages(); ++page) {
        QStringList fields{QString::number(PlayerPages() * 50), "0", "0", "50"};
        for (int i = 0; i < 50; ++i) {
            // Runs on across pages, so no player repeats: page 3, i 7 gives n 157 and first field
            // 257. The row check needs them distinct.
            const int n = page * 50 + i;
            fields << QString::number(100 + n) << "1" << QString::number(n % 60) << "0" << "0"
                   << QStringLiteral("玩家%1").arg(n) << "0";
        }
        add(5, fields);
    }
    for (int page = 0; page < HostPages(); ++page) {
        QStringList fields{QString::number(kRoomId), "0", "30"};
        for (int i = 0; i < 30; ++i) fields << HostFields(1 + page * 30 + i, 1, 1);
        add(63, fields);
    }
    // Same ids as the pages, 1 up to 300 in a full run, but with 5 players instead of 1, so each
    // change alters a host without adding a row.
    for (int i = 0; i < HostPages() * 30; ++i)
        add(64, QStringList{QString::number(kRoomId), "2", "1"} + HostFields(1 + i, 5, 1));
    return bodies;
}

// The members' order matters: the panels are built on the lists declared above them, and the
// tables must be registered before `MakeBodies` encodes with them.
struct Room {
    Room() {
        korvath::RegisterMessageTables(tables);
        bodies = MakeBodies(tables);
        hostPanel.initFrame();
        playerPanel.initFrame();
        korvath::RoomPageCalls page;
        page.hostList = [this] { return &hostPanel; };
        page.roomPlayer = [this] { return &playerPanel; };
        // Both calls capture `this`, so the room must stay at one address for as long as handlers
        // can run.
        korvath::InstallRoomPageCalls(std::move(page));
        auto room = std::make_shared<korvath::cls_room>();
        room->roomid = kRoomId;
        korvath::Catalog().CurRoom = room;
        korvath::SetLogSink([](const QString&) {});
    }

    korvath::MessageTables tables;
    std::vector<Body> bodies;
    korvath::ucList hostList, live, recorded;
    korvath::HostListPanel hostPanel{hostList, live, recorded};
    std::array<korvath::ucList, 3> playerLists;
    korvath::RoomPlayerPanel playerPanel{{&playerLists[0], &playerLists[1], &playerLists[2]}};
};

// Built on the first call, which each benchmark makes ahead of its timed loop, so encoding is
// never measured and both sides replay the same bodies.
Room& TheRoom() {
    static Room room;
    return room;
}

// What a side decoded: every body, and the fields of all, a pass.
void Report(benchmark::State& state, int64_t fields) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TheRoom().bodies.size()));
    state.counters["bodies"] = static_cast<double>(TheRoom().bodies.size());
    // Divided by the iterations because the two sides run different numbers of passes. A full pass
    // encodes 20 * 354 + 10 * 393 + 300 * 16 = 15,810 fields.
    state.counters["fields_per_pass"] = static_cast<double>(fields) / static_cast<double>(state.iterations());
}

void BM_DecodeOnly(benchmark::State& state) {
    Room& room = TheRoom();
    QStringList fields;
    int64_t decoded = 0;
    for (auto _ : state) {
        for (const Body& body : room.bodies) {
            korvath::MsgInfo info;
            info.cmdType = body.cmdType;
            // The frame size counts the header but not the appended zero: 101 bytes held means 100
            // plus the header.
            info.size = static_cast<int32_t>(body.bytes.size()) - 1 + korvath::kFrameHeaderSize;
            if (!room.tables.DecodeRecMsg(info, body.bytes, fields)) state.SkipWithError("a body did not decode");
            decoded += fields.size();
            benchmark::DoNotOptimize(fields);
        }
    }
    Report(state, decoded);
}

void BM_DecodeHandleAndShow(benchmark::State& state) {
    Room& room = TheRoom();
    QStringList fields;
    int64_t decoded = 0;
    for (auto _ : state) {
        // Tables and rows are emptied every pass, within the timing; otherwise later passes would
        // meet players and hosts already listed.
        korvath::Hosts() = {};
        korvath::PlayerLists() = {};
        room.hostPanel.frmClear();
        room.hostList.Clear();
        room.playerLists[0].Clear();
        for (const Body& body : room.bodies) {
            korvath::MsgInfo info;
            info.cmdType = body.cmdType;
            info.size = static_cast<int32_t>(body.bytes.size()) - 1 + korvath::kFrameHeaderSize;
            if (!room.tables.DecodeRecMsg(info, body.bytes, fields)) state.SkipWithError("a body did not decode");
            decoded += fields.size();
            switch (body.cmdType) {
            case 5: korvath::RecMsg_5(fields); break;
            case 63: korvath::RecMsg_63(fields); break;
            // Only type 64 is left here; a new type in `MakeBodies` needs its own case.
            default: korvath::RecMsg_64(fields); break;
            }
        }
        // A full pass must end with 300 host rows and 1,000 player rows.
        if (room.hostList.ListCount() != HostPages() * 30 || room.playerLists[0].ListCount() != PlayerPages() * 50)
            state.SkipWithError("the panels do not hold every host and player");
    }
    Report(state, decoded);
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    benchmark::RegisterBenchmark("BM_DecodeOnly", BM_DecodeOnly)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DecodeHandleAndShow", BM_DecodeHandleAndShow)->Unit(benchmark::kMillisecond);
    // The goal lets the handling side take up to 20 times the decoding time; the two named
    // counters must match.
    return benchratio::RunAndCompare(argc, argv,
                                     {{"handlers and panels over decoding alone", "BM_DecodeHandleAndShow",
                                       "BM_DecodeOnly", false, 20.0, {"bodies", "fields_per_pass"}}});
}

// The game link's receive handlers whose work could follow a table, each at
// the bound of that table beside a twin, in one run (a message's fields as
// the link hands them on; the windows answer and do nothing, the room
// player panel's logic excepted):
// - the log-in reply stating 32767 activity entitlements and carrying 100,
//   beside the reply stating its 100: the reply itself (RecMsg_1 with its
//   saves), and the entitlements read once per activity file
//   (FilterActivityRooms over 20 match rooms); goal at most 2x the CPU time
//   and 20 MB more memory;
// - room entry (RecMsg_2) into a room four levels down a catalogue's room
//   tree, beside entry into a top room; goal at most 2x;
// - room players: 300 arrivals and 300 leaves (RecMsg_7) in a room of
//   30,000 players, and pages of 50 players (RecMsg_5) into it, beside the
//   same in a room of 300; goal per message at most 2x;
// - room chat lines (RecMsg_6) into a full ring beside an empty one, and the
//   keep-alive reply (RecMsg_29); goal at most 2x;
// - 100 game results (RecMsg_49) arriving with 32,000 results listed beside
//   10; goal at most 2x;
// - the video replies (RecMsg_55, RecMsg_58) naming the last of the user's
//   1,000 videos beside the last of 10 (one walk of the user's own list a
//   message: for scale), and a video list of 255 entries (RecMsg_57) beside
//   one of 10, per entry; goal at most 2x;
// - game data of a video (RecMsg_60, 5,982 bytes) in a catalogue of 32,767
//   games, the room's the last, beside a catalogue of one game; goal at
//   most 2x;
// - raw bodies, 1 MB of them: game data (RecMsg_60), commentary
//   (RecMsg_61) and room voice (RecMsg_110), each in bodies at the link's
//   cap beside bodies of 100 bytes, by the time per byte; goal at most 2x.
//   The libraries count what they are handed, which must be every byte;
// - raw frames of 100 bytes, game data (RecMsg_60) and commentary
//   (RecMsg_61), in a catalogue of 32,767 games, the room's the last,
//   beside a catalogue of 10 games; per frame, goal at most 2x.
// Both sides of a comparison must end in the same state where they hold
// the same (the rights, the room remembered, the players, the lines, the
// result, the entry matched, the bytes appended). The short run takes rooms
// of 300 and 30 players, 100 results and 100 videos, and a catalogue of 100
// games.
#include "bench/BenchRatio.h"
#include "client/app/HeapThresholds.h"
#include "client/app/LoginReply.h"
#include "client/catalog/ActivityRights.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/RoomBucket.h"
#include "client/catalog/cls_room.h"
#include "client/game/ScoreList.h"
#include "client/game/team/ResultReplies.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/net/MsgFrame.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/RoomEntryReply.h"
#include "client/shellmain/RoomKeepAliveReply.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/video/RecordReplies.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/RoomVoiceReceive.h"
#include "client/video/RoomVoiceWire.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoList.h"
#include "client/video/VideoReplies.h"
#include "platform/paths/ProgramPaths.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace korvath;

QString N(int64_t n) { return QString::number(n); }

// A log-in reply granting `held` activities, stating `stated`.
QStringList LoginFields(int stated, int held) {
    QStringList fields{"1", QStringLiteral("测试者一号"), "1001", "3", "10001", "1200", "10", "2", "5", "300", "0",
                       "0", "0", "1700000000", "1", N(stated)};
    for (int j = 1; j <= held; ++j) fields << N(3000 + j) << N(j % 2);
    return fields << "1" << "1" << "10" << "5" << "1";
}

// Twenty match rooms of activities 3001 … 3020, each after the one before.
RoomBucket MatchRooms() {
    RoomBucket bucket;
    for (int i = 1; i <= 20; ++i) {
        auto room = std::make_shared<cls_room>();
        room->roomid = static_cast<int16_t>(i);
        room->rtype = 3;
        room->actIdx = 3000 + i;
        room->frontActIdx = i > 1 ? 2999 + i : 0;
        bucket.Append(room);
    }
    return bucket;
}

struct Program {
    Program() {
        platform::SetProgramFolder(folder.path());
        platform::SetUserDataFolder(folder.path());
    }
    QTemporaryDir folder;
};

void LogIn(int stated, int held) {
    ShellMain() = {};
    ShellMain().MyInfo.account = QStringLiteral("tester_1");
    RecMsg_1(LoginFields(stated, held));
}

void BM_LoginReply(benchmark::State& state, int stated) {
    const Program program;
    UserConfig() = {};
    InitCfg(1);
    const double before = benchratio::InUseMegabytes();
    LogIn(stated, 100);
    state.counters["MB"] = benchratio::InUseMegabytes() - before;
    for (auto _ : state) LogIn(stated, 100);
    benchratio::Digest digest;
    for (int i = 1; i <= 100; ++i) digest.Number(MyLogin().Act(i)->actId).Number(MyLogin().Act(i)->rightFlag);
    state.counters["rights"] = digest.Value();
}

void BM_ActivityFilter(benchmark::State& state, int stated) {
    const Program program;
    UserConfig() = {};
    InitCfg(1);
    LogIn(stated, 100);
    const RoomBucket rooms = MatchRooms();
    RoomBucket kept;
    for (auto _ : state) {
        kept = rooms;
        FilterActivityRooms(kept);
    }
    benchratio::Digest digest;
    for (const RoomRef& room : kept.rooms) digest.Number(room->roomid);
    state.counters["kept"] = digest.Value();
}

// One game whose top room 1 has a sub-room tree four levels deep.
RoomRef RoomAtDepth(int depth) {
    Catalog() = {};
    GameInfo top;
    top.id = 1;
    top.listed = true;
    RoomRef room = std::make_shared<cls_room>();
    room->roomid = 1;
    room->rtype = 1;
    top.roomCount = 1;
    top.rooms.append(room);
    Catalog().GameList.append(top);
    for (int level = 2; level <= depth; ++level) {
        room->Re_subRoom(1);
        room->subnum = 1;
        const RoomRef sub = room->Get_subRoom(1);
        sub->roomid = static_cast<int16_t>(level);
        sub->rtype = 1;
        sub->hasFather = true;
        sub->fatherRoom = room;
        room = sub;
    }
    return room;
}

void BM_RoomEntry(benchmark::State& state, int depth) {
    const Program program;
    const RoomRef room = RoomAtDepth(depth);
    UserConfig() = {};
    InitCfg(1);
    LogIn(1, 1);
    const QStringList entered{"0", QStringLiteral("测试者一号"), "127.0.0.1", "5000", "127.0.0.1", "7"};
    for (auto _ : state) {
        Catalog().EnterGameId = 1;
        Catalog().EnterRoomId = room->roomid;
        Catalog().EnterRoom = room;
        RecMsg_2(entered);
    }
    state.counters["room"] = benchratio::Digest().Number(Catalog().CurGameId).Number(Catalog().CurRoom == room).Value();
}

QStringList Player(int seat) {
    return {N(seat), "3", "12", "0", "0", QStringLiteral("玩家%1").arg(seat)};
}

// The room page's player panel, installed where the handlers find it.
struct PlayerPanel {
    PlayerPanel() : panel({&players, &friends, &team}) {
        panel.initFrame();
        RoomPageCalls page;
        page.roomPlayer = [this] { return &panel; };
        InstallRoomPageCalls(std::move(page));
    }
    ucList players;
    ucList friends;
    ucList team;
    RoomPlayerPanel panel;
};

// A room of `count` players, seats 1 … count, entered in pages of 50.
void FillRoom(int count) {
    PlayerLists() = {};
    RoomChatLines() = {};
    for (int first = 1; first <= count; first += 50) {
        const int page = std::min(50, count - first + 1);
        QStringList fields{N(count), "0", "0", N(page)};
        for (int seat = first; seat < first + page; ++seat) fields << Player(seat) << "1";
        RecMsg_5(fields);
    }
}

double RoomDigest(const PlayerPanel& panel) {
    benchratio::Digest digest;
    digest.Number(PlayerLists().RoomPlayerList.RoomPlayerNum()).Number(panel.players.ListCount());
    return digest.Value();
}

// 300 players spread over the room leave and come back.
void BM_PlayersComeAndGo(benchmark::State& state, int count) {
    PlayerPanel panel;
    FillRoom(count);
    // The rows by position, which the first leave would index once for the room.
    panel.players.KeyIndex(QStringLiteral("玩家1"));
    const int step = count / 300;
    int64_t messages = 0;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) RecMsg_7({"2", N(1 + i * step)});
        for (int i = 0; i < 300; ++i) RecMsg_7(QStringList{"1"} << Player(1 + i * step));
        messages += 600;
        RoomChatLines() = {};
    }
    state.SetItemsProcessed(messages);
    state.counters["players"] = RoomDigest(panel);
}

// Pages of 50 new players each, into the room.
void BM_PlayerPages(benchmark::State& state, int count) {
    PlayerPanel panel;
    int64_t players = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillRoom(count);
        state.ResumeTiming();
        for (int page = 0; page < 6; ++page) {
            QStringList fields{N(count), "0", "0", "50"};
            for (int i = 0; i < 50; ++i) fields << Player(40000 + page * 50 + i) << "0";
            RecMsg_5(fields);
        }
        players += 300;
    }
    state.SetItemsProcessed(players);
    state.counters["added"] = PlayerLists().RoomPlayerList.RoomPlayerNum() - count;
}

void BM_ChatLines(benchmark::State& state, bool full) {
    const QStringList line{"1", QStringLiteral("玩家7"), QStringLiteral("大家好，有人一起玩吗？")};
    for (auto _ : state) {
        state.PauseTiming();
        RoomChatLines() = {};
        if (full) {
            for (int i = 0; i < RoomChatRingState::kUsed; ++i) RoomChatLines().Write(line);
        }
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            RecMsg_6(line);
            RecMsg_29({});
        }
    }
    // The newest line is the one written last on both sides.
    QStringList newest;
    while (!RoomChatLines().Empty()) newest = RoomChatLines().Read();
    state.counters["newest"] = benchratio::Digest().Text(newest.join(u'|')).Value();
}

QStringList Result() {
    QStringList fields{"0", "1", "2"};
    for (int i = 0; i < 2; ++i)
        fields << "1" << N(10001 + i) << QStringLiteral("玩家%1").arg(i) << "3" << "12" << "1" << "0" << "0" << N(1 + i);
    return fields;
}

// 100 results arriving after `listed`; the list is cut back to `listed`
// between passes, untimed.
void BM_Result(benchmark::State& state, int listed) {
    Catalog() = {};
    ScoreRecord record;
    record.playerCount = 2;
    Scores() = {};
    for (int i = 0; i < listed; ++i) Scores().ScoreList << record;
    Scores().ScoreCount = static_cast<int16_t>(listed);
    const QStringList result = Result();
    int64_t players = -1;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) RecMsg_49(result);
        state.PauseTiming();
        const ScoreRecord* last = Scores().At(Scores().ScoreCount);
        players = Scores().ScoreCount == listed + 100 && last ? last->players.size() : -1;
        Scores().ScoreList.resize(listed);
        Scores().ScoreCount = static_cast<int16_t>(listed);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["result"] = benchratio::Digest().Number(players).Value();
}

// The user's own list of `videos` videos.
void FillVideos(int videos) {
    VideoList() = {};
    for (int v = 1; v <= videos; ++v) {
        VideoItem item;
        item.gameType = 1;
        item.videoId = 500000 + v;
        item.ad1 = 7;
        item.ad2 = 9;
        item.audioId = static_cast<int16_t>(v % 1000);
        item.videoState = 1;
        item.recordState = 1;
        VideoList().vList.append(item);
    }
}

void BM_VideoEcho(benchmark::State& state, int videos) {
    FillVideos(videos);
    const QStringList echo{"1", N(500000 + videos), "0", "7", "9", N(videos % 1000), "0"};
    const QStringList record{"1", N(500000 + videos), "7", "9", N(videos % 1000)};
    for (auto _ : state) {
        RecMsg_55(echo);
        VideoList().vList.Write(videos)->recordState = 1;
        RecMsg_58(record);
    }
    state.counters["matched"] = VideoList().curVideoIdx == videos && VideoList().recordIdx == videos ? 1 : 0;
}

void BM_VideoList(benchmark::State& state, int entries) {
    VideoInfos() = {};
    VideoInfos().VideoListKind = 2;
    QStringList list{"1", N(entries)};
    for (int i = 1; i <= entries; ++i)
        list << "1" << N(600000 + i) << "7" << "9" << "1" << QStringLiteral("第%1场录像").arg(i) << N(i) << "0" << "0"
             << "1" << "2" << "1700000000" << "1700003600";
    for (auto _ : state) RecMsg_57(list);
    state.SetItemsProcessed(state.iterations() * entries);
    state.counters["entries"] = VideoInfos().VideoInfoList.count() == entries ? 1 : 0;
}

class CountingLibrary final : public VideoLibraryApi {
public:
    int32_t KSW_AddVideoServer(int32_t, const QByteArray&, int32_t) override { return 0; }
    int32_t KSW_StartVideo(int32_t) override { return 0; }
    void KSW_ClearActiveVideo(int32_t) override {}
    void KSW_CreateVideo(int32_t, int32_t, const QByteArray&, int32_t, int32_t, int32_t) override {}
    void KSW_CreateVideoDataEx(int32_t, int32_t, int32_t, int32_t) override {}
    void KSW_SetVideoPlayMode(int32_t, int32_t, int32_t, int32_t, bool) override {}
    void KSW_AddActiveVideo(int32_t, int32_t) override {}
    int32_t KSW_GetVideoNextDataIndex(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int32_t KSW_AppendVideoData(int32_t, int32_t, const uint8_t*, int32_t size, int32_t, int32_t) override {
        bytes += size;
        return 0;
    }
    void KSW_AppendVideoDataFinished(int32_t, int32_t, int32_t, int32_t) override {}
    int64_t bytes = 0;
};

// A catalogue of `games` games, ids 1 … games, the user in a room of the last.
void CatalogueOf(int games) {
    Catalog() = {};
    for (int k = 1; k <= games; ++k) {
        GameInfo game;
        game.id = k;
        game.listed = true;
        Catalog().GameList.append(game);
    }
    Catalog().CurGameId = games;
    Catalog().CurRoomId = 1;
}

void BM_VideoData(benchmark::State& state, int games) {
    CatalogueOf(games);
    FillVideos(1);
    VideoList().vList.Write(1)->videoState = 2;
    VideoList().curVideoIdx = 1;
    CountingLibrary library;
    SetVideoLibrary(&library);
    const QByteArray body(5982 + 1, 'v');
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) RecMsg_60(body);
    }
    SetVideoLibrary(nullptr);
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["bytes_per_pass"] = static_cast<double>(library.bytes / std::max<int64_t>(1, state.iterations()));
}

class CountingVoice final : public RoomVoiceLibraryApi {
public:
    void KSW_StartSoundRecord(uint8_t) override {}
    void KSW_StopSoundRecord(uint8_t) override {}
    void KSW_StartSoundPlay(uint8_t) override {}
    void KSW_StopSoundPlay(uint8_t) override {}
    int32_t KSW_GetSoundData_Room(uint8_t*, int32_t* length) override {
        *length = 0;
        return 0;
    }
    int32_t KSW_AppendSoundData_Room(const uint8_t*, int32_t size, int32_t) override {
        bytes += size;
        return 0;
    }
    int64_t bytes = 0;
};

// Video 1 of the list, its picture and sound being received.
void ReceivingVideoOne() {
    FillVideos(1);
    VideoItem& entry = *VideoList().vList.Write(1);
    entry.videoState = 2;
    entry.audioState = 2;
    VideoList().curVideoIdx = 1;
    VideoList().curAudioIdx = 1;
}

// 1 MB of raw bodies of `size` bytes each for the handler of `type`, each
// with the zero the dispatch appends; per byte handed on.
void BM_RawBodies(benchmark::State& state, int type, int size) {
    CatalogueOf(1);
    ReceivingVideoOne();
    CountingLibrary library;
    SetVideoLibrary(&library);
    CountingVoice voice;
    SetRoomVoiceCalls({[&voice] { return &voice; }, [](bool) {}});
    QByteArray body(size + 1, 'v');
    body[size] = '\0';
    if (type == 110) {
        body[2] = static_cast<char>(roomvoice::kVoiceData);
        body[3] = body[4] = 0;
    }
    const int bodies = (1 << 20) / size;
    void (*handler)(const QByteArray&) = type == 60 ? RecMsg_60 : type == 61 ? RecMsg_61 : RecMsg_110;
    for (auto _ : state) {
        for (int i = 0; i < bodies; ++i) handler(body);
    }
    SetVideoLibrary(nullptr);
    SetRoomVoiceCalls({});
    const int64_t handed = (library.bytes + voice.bytes) / std::max<int64_t>(1, state.iterations());
    const int64_t held = int64_t{bodies} * (type == 110 ? size - roomvoice::kHeadSize : size);
    state.SetBytesProcessed(state.iterations() * bodies * size);
    state.counters["whole"] = handed == held ? 1 : 0;
}

// 1,000 raw frames of 100 bytes each for the handler of `type`, the user in
// a room of the last of `games` games; per frame.
void BM_RawFrames(benchmark::State& state, int type, int games) {
    CatalogueOf(games);
    ReceivingVideoOne();
    CountingLibrary library;
    SetVideoLibrary(&library);
    QByteArray body(100 + 1, 'v');
    body[100] = '\0';
    constexpr int kFrames = 1000;
    void (*handler)(const QByteArray&) = type == 60 ? RecMsg_60 : RecMsg_61;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) handler(body);
    }
    SetVideoLibrary(nullptr);
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["whole"] = library.bytes == state.iterations() * kFrames * 100 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetHeapThresholds();
    SetLogSink([](const QString&) {});
    SetSystemMessageBoxHandler([](const SystemBox&) {});
    SetFormLoad(QStringLiteral("frmscore"), [] {});
    const bool brief = benchratio::ShortRun();
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::MemoryComparison> memory;
    const auto add = [&](const std::string& label, const std::string& ours, const std::string& baseline, double goal,
                         std::vector<std::string> same, double oursItems = 1, double baselineItems = 1) {
        comparisons.push_back({label, ours, baseline, false, goal, std::move(same), false, oursItems, baselineItems});
    };
    const auto unit = benchmark::kMicrosecond;

    benchmark::RegisterBenchmark("BM_LoginReply/stating32767", BM_LoginReply, 32767)->Unit(unit);
    benchmark::RegisterBenchmark("BM_LoginReply/stating100", BM_LoginReply, 100)->Unit(unit);
    add("log-in reply stating 32767 rights holding 100 / stating 100", "BM_LoginReply/stating32767",
        "BM_LoginReply/stating100", 2.0, {"rights"});
    memory.push_back({"BM_LoginReply/stating32767", "BM_LoginReply/stating100", 20.0});
    benchmark::RegisterBenchmark("BM_ActivityFilter/stating32767", BM_ActivityFilter, 32767)->Unit(unit);
    benchmark::RegisterBenchmark("BM_ActivityFilter/stating100", BM_ActivityFilter, 100)->Unit(unit);
    add("activity rights read per file, log-in stating 32767 / stating 100", "BM_ActivityFilter/stating32767",
        "BM_ActivityFilter/stating100", 2.0, {"kept"});

    benchmark::RegisterBenchmark("BM_RoomEntry/depth4", BM_RoomEntry, 4)->Unit(unit);
    benchmark::RegisterBenchmark("BM_RoomEntry/depth1", BM_RoomEntry, 1)->Unit(unit);
    add("room entry four levels down / a top room", "BM_RoomEntry/depth4", "BM_RoomEntry/depth1", 2.0, {"room"});

    const int large = brief ? 300 : 30000;
    const int small = brief ? 30 : 300;
    for (const int count : {large, small}) {
        benchmark::RegisterBenchmark(("BM_PlayersComeAndGo/" + std::to_string(count)).c_str(), BM_PlayersComeAndGo, count)
            ->Unit(unit);
        benchmark::RegisterBenchmark(("BM_PlayerPages/" + std::to_string(count)).c_str(), BM_PlayerPages, count)->Unit(unit);
    }
    add("player arrival and leave, room of " + std::to_string(large) + " / " + std::to_string(small),
        "BM_PlayersComeAndGo/" + std::to_string(large), "BM_PlayersComeAndGo/" + std::to_string(small), 2.0, {});
    add("player page of 50, room of " + std::to_string(large) + " / " + std::to_string(small),
        "BM_PlayerPages/" + std::to_string(large), "BM_PlayerPages/" + std::to_string(small), 2.0, {"added"});

    benchmark::RegisterBenchmark("BM_ChatLines/full", BM_ChatLines, true)->Unit(unit);
    benchmark::RegisterBenchmark("BM_ChatLines/empty", BM_ChatLines, false)->Unit(unit);
    add("chat line and keep-alive, ring full / empty", "BM_ChatLines/full", "BM_ChatLines/empty", 2.0, {"newest"});

    const int results = brief ? 100 : 32000;
    benchmark::RegisterBenchmark(("BM_Result/" + std::to_string(results)).c_str(), BM_Result, results)->Unit(unit);
    benchmark::RegisterBenchmark("BM_Result/10", BM_Result, 10)->Unit(unit);
    add("game result, " + std::to_string(results) + " listed / 10", "BM_Result/" + std::to_string(results),
        "BM_Result/10", 2.0, {"result"});

    const int videos = brief ? 100 : 1000;
    benchmark::RegisterBenchmark(("BM_VideoEcho/" + std::to_string(videos)).c_str(), BM_VideoEcho, videos)->Unit(unit);
    benchmark::RegisterBenchmark("BM_VideoEcho/10", BM_VideoEcho, 10)->Unit(unit);
    add("video replies naming the last of " + std::to_string(videos) + " / of 10",
        "BM_VideoEcho/" + std::to_string(videos), "BM_VideoEcho/10", 0, {"matched"});
    benchmark::RegisterBenchmark("BM_VideoList/255", BM_VideoList, 255)->Unit(unit);
    benchmark::RegisterBenchmark("BM_VideoList/10", BM_VideoList, 10)->Unit(unit);
    add("video list per entry, 255 / 10", "BM_VideoList/255", "BM_VideoList/10", 2.0, {"entries"}, 255, 10);

    const int games = brief ? 100 : 32767;
    benchmark::RegisterBenchmark(("BM_VideoData/" + std::to_string(games)).c_str(), BM_VideoData, games)->Unit(unit);
    benchmark::RegisterBenchmark("BM_VideoData/1", BM_VideoData, 1)->Unit(unit);
    add("video data frame, catalogue of " + std::to_string(games) + " games / 1", "BM_VideoData/" + std::to_string(games),
        "BM_VideoData/1", 2.0, {"bytes_per_pass"});

    for (const int type : {60, 61, 110}) {
        const std::string name = "BM_RawBodies" + std::to_string(type);
        const int cap = kMaxBodySize;
        benchmark::RegisterBenchmark((name + "/atTheCap").c_str(), BM_RawBodies, type, cap)->Unit(unit);
        benchmark::RegisterBenchmark((name + "/100").c_str(), BM_RawBodies, type, 100)->Unit(unit);
        add("raw bodies " + std::to_string(type) + " per byte, at the cap / of 100 bytes", name + "/atTheCap", name + "/100",
            2.0, {"whole"}, double((1 << 20) / cap * cap), double((1 << 20) / 100 * 100));
    }
    for (const int type : {60, 61}) {
        const std::string name = "BM_RawFrames" + std::to_string(type);
        benchmark::RegisterBenchmark((name + "/" + std::to_string(games)).c_str(), BM_RawFrames, type, games)->Unit(unit);
        benchmark::RegisterBenchmark((name + "/10").c_str(), BM_RawFrames, type, 10)->Unit(unit);
        add("raw frame " + std::to_string(type) + ", catalogue of " + std::to_string(games) + " games / 10",
            name + "/" + std::to_string(games), name + "/10", 2.0, {"whole"}, 1000, 1000);
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory);
}

// The readers of a loaded catalogue, each on a catalogue that claims far
// more than it holds beside its twin that claims what it holds: the same
// elements, its counts stating them. Goal for every reader: at most 2x the
// CPU time of its twin, and at most 20 MB more memory; and both twins must
// give the same result (the rows, answers, requests or file the reader made).
//
// Memory is what the reader leaves allocated while what it built is still
// alive (the room list page with its rows, the lead page with its rows, the
// watch and the configuration as they stand after it): the bytes the
// allocator hands out, from its own counters, after the reader minus before.
//
// The readers: the room list page built and refreshed; a host row's map
// caption and the map check by map id, for a map of the catalogue and one it
// lacks; the lead page's rows of recommended rooms with their rooms' pings;
// one ping pass; one game-watch tick; the first start's user configuration
// with the log-in and room-entry saves; OK on the game path tab. The heap runs
// with the client's thresholds. The short run lists 10 match rooms and 10 map
// groups where the full run has 100 and 1,000; the claims stay 32767.
#include "bench/BenchRatio.h"
#include "bench/ListDigest.h"
#include "client/app/GameWatch.h"
#include "client/app/HeapThresholds.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostRowLookups.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/game/maps/MapChecks.h"
#include "client/lobby/frmRoomList.h"
#include "client/settings/GamePathForm.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/LeadPage.h"
#include "platform/clock/FakeClock.h"
#include "platform/paths/ProgramPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kClaimed = 32767;
constexpr int16_t kConfigVersion = 2;

const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";
const QByteArray kServer = "<ip n=\"1\"><ip1>127.0.0.1</ip1></ip>";
const QByteArray kMapGroup =
    "<mgroop count=\"1\"><mg id=\"1\" mdes=\"maps\" num=\"1\"><map0 mna=\"a.w3x\" msi=\"10\" md5=\"\" "
    "dl1=\"http://127.0.0.1/a.w3x\" mid=\"1\" cmd=\"\"/></mg></mgroop>";

QByteArray Number(int k) { return QByteArray::number(k); }

// A list stating `count` games that holds game 1, War3, at position 1.
QByteArray GameList(int count) {
    return kDeclaration + "<root><game n=\"" + Number(count) +
           "\"/><g1 id=\"1\" n=\"War3\" ex=\"War3.exe\" gt=\"1\" v=\"1.0\"/></root>\r\n";
}

QByteArray GameFile(const QByteArray& body) { return kDeclaration + "<root>" + body + "</root>\r\n"; }

QByteArray OneRoom() { return "<num n=\"1\"/><r1 id=\"1\" na=\"r\" num=\"10\" ct=\"1\" ip=\"1\" show=\"1\" mapid=\"1\"/>"; }

// How many match rooms and map groups the files hold.
int Held() { return benchratio::ShortRun() ? 10 : 100; }
int HeldGroups() { return benchratio::ShortRun() ? 10 : 1000; }

// Match rooms, each claiming `subRooms` sub-rooms and holding its first.
QByteArray MatchRooms(int subRooms) {
    QByteArray body = kServer + kMapGroup + "<num n=\"" + Number(Held()) + "\"/>";
    for (int k = 1; k <= Held(); ++k) {
        body += "<r" + Number(k) + " id=\"" + Number(k) + "\" na=\"m\" num=\"10\" ct=\"3\" ip=\"1\" show=\"1\" mapid=\"1\" n=\"" +
                Number(subRooms) + "\"><r1 id=\"" + Number(1000 + k) + "\" na=\"s\" ct=\"3\" show=\"1\" mapid=\"1\"/></r" +
                Number(k) + ">";
    }
    return GameFile(body);
}

// Map groups, each claiming `maps` maps and holding its first.
QByteArray MapGroups(int maps) {
    QByteArray body = kServer + "<mgroop count=\"" + Number(HeldGroups()) + "\">";
    for (int g = 1; g <= HeldGroups(); ++g) {
        body += "<mg id=\"" + Number(g) + "\" mdes=\"g\" num=\"" + Number(maps) + "\"><map0 mna=\"m" + Number(g) +
                ".w3x\" msi=\"10\" md5=\"\" dl1=\"http://127.0.0.1/m.w3x\" mid=\"" + Number(g) + "\" cmd=\"\"/></mg>";
    }
    return GameFile(body + "</mgroop>" + OneRoom());
}

// A recommended gold room, the one room held, at the last of `rooms` positions.
QByteArray GoldRoomLast(int rooms) {
    return GameFile(kServer + "<num n=\"" + Number(rooms) + "\"/><r" + Number(rooms) +
                    " id=\"7\" na=\"gold\" num=\"10\" ct=\"2\" ip=\"1\" show=\"1\" v=\"3\" pt=\"2\" pe=\"2\"/>");
}

// Servers: the last of `servers` positions holds one.
QByteArray ServerLast(int servers) {
    return GameFile("<ip n=\"" + Number(servers) + "\"><ip" + Number(servers) + ">127.0.0.1</ip" + Number(servers) +
                    "></ip>" + kMapGroup + OneRoom());
}

// A program folder holding "gamelist.xml" and game 1's file.
struct Catalogue {
    Catalogue(const QByteArray& gameList, const QByteArray& gameFile) {
        if (!dir.isValid() || !QDir().mkpath(dir.filePath(QStringLiteral("g1")))) std::abort();
        Write(QStringLiteral("gamelist.xml"), gameList);
        Write(QStringLiteral("g1/1.xml"), gameFile);
    }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }
    QTemporaryDir dir;
};

class PingRecorder final : public korvath::ReplayPingApi {
public:
    int32_t KSW_PingHost(const QByteArray& address, int32_t, korvath::PingResultCallback, void*, bool, int32_t) override {
        ++requests;
        asked.Text(address);
        return 0;
    }
    int requests = 0;
    benchratio::Digest asked;
};

PingRecorder& Recorder() {
    static PingRecorder recorder;
    return recorder;
}

// The bytes of a file of the catalogue's folder; empty when it has none.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a reader built, alive until its memory is counted.
using Built = std::shared_ptr<void>;

struct Reader {
    std::string name;
    // The catalogue as the reader meets it: loaded, the user in room 1 of War3.
    std::function<void(const Catalogue&)> prepare;
    std::function<Built()> read;
    // The reader changes what it reads (or used to): the catalogue is loaded
    // again before every pass.
    bool fresh;
    // A digest of what the last pass made, taken after it.
    std::function<double(const Built&, const Catalogue&)> result;
};

// The user configuration file the reader left in the catalogue's folder,
// less the count of games it states, which is the catalogue's.
double ConfigFile(const Built&, const Catalogue& catalogue) {
    const QByteArray stated = "<Game n=\"" + QByteArray::number(korvath::Catalog().GameNum()) + "\">";
    QByteArray kept = FileBytes(catalogue.dir.filePath(QStringLiteral("userconfig.xml")));
    return benchratio::Digest().Text(kept.replace(stated, "<Game>")).Value();
}

platform::FakeClock& Clock() {
    static platform::FakeClock clock(1000000);
    return clock;
}

void Load(const Catalogue& catalogue) {
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    korvath::UserConfig() = {};
    korvath::ShellMain() = {};
    korvath::PingPass() = {};
    QFile::remove(catalogue.dir.filePath(QStringLiteral("userconfig.xml")));
    platform::SetProgramFolder(catalogue.dir.path());
    korvath::Init_Game_Info();
    korvath::Catalog().CurGameId = korvath::Catalog().War3GameId;
    if (korvath::Catalog().War3GameId != 1) std::abort();
}

std::vector<Reader> Readers() {
    return {
        {"RoomListPage", Load,
         [] {
             auto page = std::make_shared<korvath::frmRoomList>();
             korvath::UpdateRoomInfo();
             return Built(page);
         },
         true,
         [](const Built& built, const Catalogue&) {
             return bench::RowsDigest(std::static_pointer_cast<korvath::frmRoomList>(built)->lvRoom->List(), 0, 16);
         }},
        {"MapNames", Load,
         [] {
             for (const int16_t mapId : {int16_t{1}, int16_t{-1}}) {
                 benchmark::DoNotOptimize(korvath::GetMapName(mapId, 1));
                 benchmark::DoNotOptimize(korvath::CheckGameMapById(1, mapId));
             }
             return Built();
         },
         false,
         [](const Built&, const Catalogue&) {
             benchratio::Digest answers;
             for (const int16_t mapId : {int16_t{1}, int16_t{-1}})
                 answers.Text(korvath::GetMapName(mapId, 1)).Number(korvath::CheckGameMapById(1, mapId));
             return answers.Value();
         }},
        {"LeadPage",
         Load,
         [] {
             auto list = std::make_shared<korvath::ucList>();
             korvath::LeadPage::AddColumns(*list);
             auto page = std::make_shared<korvath::LeadPage>(*list, korvath::SkinPictureLookup(), korvath::LeadPage::Window());
             page->ShowLead(1, 1);
             if (list->ListCount() != 1) std::abort();
             return Built(std::make_shared<std::pair<Built, Built>>(list, page));
         },
         true,
         [](const Built& built, const Catalogue&) {
             const auto& [list, page] = *std::static_pointer_cast<std::pair<Built, Built>>(built);
             return bench::RowsDigest(*std::static_pointer_cast<korvath::ucList>(list), 0, 6);
         }},
        {"PingPass",
         [](const Catalogue& c) {
             Load(c);
             korvath::PingPass().replay = &Recorder();
         },
         [] {
             korvath::PingPass().LastPingTime = Clock().TickMs() - 2000;
             korvath::PingGameIp();
             return Built();
         },
         false,
         [](const Built&, const Catalogue&) {
             // One more pass, its requests alone.
             Recorder() = {};
             korvath::PingPass().LastPingTime = Clock().TickMs() - 2000;
             korvath::PingGameIp();
             return benchratio::Digest().Number(Recorder().requests).Number(Recorder().asked.Bits()).Value();
         }},
        {"GameWatchTick", Load,
         [] {
             auto watch = std::make_shared<korvath::GameWatch>();
             watch->Step();
             return Built(watch);
         },
         false,
         [](const Built&, const Catalogue&) {
             benchratio::Digest states;
             for (const korvath::GameInfo& game : korvath::Catalog().GameList) states.Number(game.id).Number(game.runState);
             return states.Value();
         }},
        {"UserConfigSaves", Load,
         [] {
             korvath::InitCfg(kConfigVersion);
             korvath::SetCfg(QStringLiteral("tester_1"));
             korvath::SaveUserCfg();
             korvath::UserConfig().CurrentUser()->lastroom = QStringLiteral("Game1_R1");
             korvath::SaveUserCfg();
             return Built();
         },
         true, ConfigFile},
        {"GamePathOk",
         [](const Catalogue& c) {
             Load(c);
             korvath::InitCfg(kConfigVersion);
             korvath::SetCfg(QStringLiteral("tester_1"));
         },
         [] {
             korvath::GamePathForm form({[](const QString&) {}, nullptr}, {});
             form.Display(0, 0);
             form.Text1 = QStringLiteral("/games/War3/War3.exe");
             if (!form.Ok()) std::abort();
             return Built();
         },
         true, ConfigFile},
    };
}

// Each reader's two catalogues: the one claiming much, then its twin.
std::pair<QByteArray, QByteArray> Files(const std::string& reader, bool claims) {
    const int n = claims ? kClaimed : 1;
    if (reader == "RoomListPage") return {GameList(1), MatchRooms(n)};
    if (reader == "MapNames") return {GameList(1), MapGroups(n)};
    if (reader == "LeadPage") return {GameList(1), GoldRoomLast(n)};
    if (reader == "PingPass") return {GameList(1), ServerLast(n)};
    if (reader == "UserConfigSaves") return {GameList(n), GameFile(kServer + OneRoom())};
    return {GameList(n), GameFile(kServer + kMapGroup + OneRoom())};
}

void Run(benchmark::State& state, const Reader& reader, const Catalogue& catalogue) {
    reader.prepare(catalogue);
    const double before = benchratio::InUseMegabytes();
    Built built = reader.read();
    const double megabytes = benchratio::InUseMegabytes() - before;
    built.reset();
    for (auto _ : state) {
        state.PauseTiming();
        built.reset();
        if (reader.fresh) reader.prepare(catalogue);
        state.ResumeTiming();
        built = reader.read();
    }
    state.counters["MB"] = megabytes;
    state.counters["result"] = reader.result(built, catalogue);
    built.reset();
    korvath::Catalog() = {};
    korvath::UserConfig() = {};
}

}  // namespace

int main(int argc, char** argv) {
    benchratio::TakeShortRun(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvath::SetLogSink([](const QString&) {});
    korvath::SetHeapThresholds();
    std::vector<std::unique_ptr<Catalogue>> catalogues;
    std::vector<benchratio::Comparison> comparisons;
    std::vector<benchratio::MemoryComparison> memory;
    for (const Reader& reader : Readers()) {
        std::string names[2];
        for (const bool claims : {true, false}) {
            const auto [list, file] = Files(reader.name, claims);
            catalogues.push_back(std::make_unique<Catalogue>(list, file));
            const Catalogue& catalogue = *catalogues.back();
            const std::string name = "BM_" + reader.name + (claims ? "/ClaimsMuch" : "/ClaimsWhatItHolds");
            names[claims ? 0 : 1] = name;
            benchmark::RegisterBenchmark(name.c_str(), [reader, &catalogue](benchmark::State& state) {
                Run(state, reader, catalogue);
            })->Unit(benchmark::kMicrosecond);
        }
        comparisons.push_back({reader.name + ": claiming much / claiming what it holds", names[0], names[1], false, 2.0,
                               {"result"}});
        memory.push_back({names[0], names[1], 20.0});
    }
    return benchratio::RunAndCompare(argc, argv, comparisons, {}, memory);
}

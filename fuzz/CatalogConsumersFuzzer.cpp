// The readers of a loaded catalogue, each once, as a run of the client meets
// them: the first start's user configuration with the log-in and room-entry
// saves, the room list page built and refreshed, a host row's map caption
// and the map check by map id, the lead page's rows and their rooms, one
// ping pass, one tick of the game watch, and OK on the game path tab. Their
// cost must follow what the files hold, not the counts they state.
//
// The input is either a game file alone (game 1's, under a fixed list naming
// game 1), or parts separated by zero bytes: the game list, then the files of
// games 1, 2, … ("g<k>\<k>.xml" for the k-th part after the list). The user
// is in the first room of War3's game; the ping pass goes to a recorder that
// refuses an empty address.
#include "client/app/GameWatch.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostRowLookups.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTree.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/WebFileRequests.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/game/maps/MapChecks.h"
#include "client/lobby/frmRoomList.h"
#include "client/settings/GamePathForm.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/ucList.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/video/LeadPage.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/clock/FakeClock.h"
#include "platform/paths/ProgramPaths.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <cstdlib>
#include <utility>

namespace {

const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";

// Enough games for every reader to meet several, and a run stays short.
constexpr int kMaxFiles = 16;
// The configuration version the client expects.
constexpr int16_t kConfigVersion = 2;

// The replay library's ping as a recorder: a request for an empty address is
// a finding.
class PingRecorder final : public korvath::ReplayPingApi {
public:
    int32_t KSW_PingHost(const QByteArray& ip, int32_t, korvath::PingResultCallback, void*, bool, int32_t) override {
        if (ip.isEmpty()) std::abort();
        return 0;
    }
};

void Reset() {
    korvath::Catalog() = {};
    korvath::MyLogin() = {};
    korvath::UserConfig() = {};
    korvath::ShellMain() = {};
    korvath::PingPass() = {};
}

void WriteCatalogue(const QString& folder, const QByteArray& input) {
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() == 1) {
        fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), kGameList);
        fuzz::WriteFileBytes(folder + QStringLiteral("/g1/1.xml"), input);
        return;
    }
    fuzz::WriteFileBytes(folder + QStringLiteral("/gamelist.xml"), parts.front());
    for (int k = 1; k < parts.size() && k <= kMaxFiles; ++k) {
        fuzz::WriteFileBytes(folder + QStringLiteral("/g%1/%1.xml").arg(k), parts.at(k));
    }
}

// The first start, the log-in and the entry into the current room, each
// with its save of the user configuration.
void SaveUser() {
    korvath::InitCfg(kConfigVersion);
    korvath::SetCfg(QStringLiteral("tester_1"));
    korvath::SaveUserCfg();
    if (korvath::UserCfg* user = korvath::UserConfig().CurrentUser()) {
        user->lastroom = QStringLiteral("Game%1").arg(korvath::Catalog().CurGameId);
        korvath::SaveUserCfg();
    }
}

// The room the user is in: the first room of War3's game that exists.
void EnterFirstRoom() {
    korvath::CatalogState& catalog = korvath::Catalog();
    catalog.CurGameId = catalog.War3GameId;
    const korvath::GameInfo* game = catalog.GameList.at(korvath::FindGameIdx(catalog.CurGameId));
    if (!game) return;
    korvath::WalkGameRooms(*game, [&catalog](const korvath::RoomRef& room) {
        catalog.CurRoom = room;
        catalog.CurRoomId = static_cast<int16_t>(room->roomid);
        return true;
    });
}

// A host row's map caption and the check before joining it: a map id of the
// room's group, and one that no group has (the whole catalogue is looked at).
void LookUpMaps() {
    const korvath::CatalogState& catalog = korvath::Catalog();
    const int16_t listed = catalog.CurRoom ? static_cast<int16_t>(catalog.CurRoom->mapid.toInt()) : 0;
    for (const int16_t mapId : {listed, int16_t{-32768}}) {
        korvath::GetMapName(mapId, 1);
        korvath::CheckGameMapById(catalog.CurGameId, mapId);
    }
    if (catalog.CurRoom) {
        korvath::FindRoomMapIndex(korvath::FindGameIdx(catalog.CurGameId), *catalog.CurRoom, catalog.CurRoom->mapname);
    }
}

// The rows of every lead list, each row's room looked up for its ping cells.
void ShowLeadPage() {
    korvath::ucList list;
    korvath::LeadPage::AddColumns(list);
    korvath::LeadPage page(list, {}, {});
    for (const int32_t bit : {1, 2, 4, 8, 16}) page.ShowLead(korvath::Catalog().War3GameId, bit);
}

// One tick of the game watch, which looks at the games the list holds: a
// record it makes for an empty position (a list stating far more games than
// it holds) is a finding, whatever it costs.
void WatchTheGames() {
    const auto positions = [] {
        QList<qsizetype> held;
        for (const auto& game : std::as_const(korvath::Catalog().GameList).Held()) held << game.position;
        return held;
    };
    const QList<qsizetype> before = positions();
    korvath::GameWatch().Step();
    if (positions() != before) std::abort();
}

void SetGamePath(const QString& folder) {
    korvath::GamePathForm form({[](const QString&) {}, nullptr}, {});
    form.Display(0, 0);
    if (form.listIndex < 0) return;
    form.Text1 = folder + QLatin1Char('/') + form.SelExeName;
    form.Ok();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::DropLogLines();
    static QApplication app(*argc, *argv);
    korvath::SetWebFileSender([](const QString&, int32_t, const QString&) {});
    korvath::SetMessageBoxPool([](const korvath::MsgBoxRequest&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString folder = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(folder);
    platform::FakeClock clock(1000000);
    Reset();
    WriteCatalogue(folder, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    korvath::Init_Game_Info();
    EnterFirstRoom();
    SaveUser();
    {
        korvath::frmRoomList page;
        korvath::UpdateRoomInfo();
    }
    LookUpMaps();
    // One ping pass; the lead page's own passes come too soon after it.
    PingRecorder pings;
    korvath::PingPass().replay = &pings;
    korvath::PingGameIp();
    ShowLeadPage();
    WatchTheGames();
    SetGamePath(folder);

    // This input's tables and files go within its own run, so that what they
    // cost to release is charged to it and not to the next input.
    Reset();
    QDir(folder).removeRecursively();
    return 0;
}

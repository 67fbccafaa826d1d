#include "client/shellmain/WebDataArrival.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"

#include <QHash>

namespace korvath {
namespace {

constexpr int16_t kCompleted = 12;
constexpr int32_t kHeadersOnly = 8;
// The lead page always shows game 1.
constexpr int32_t kLeadPageGame = 1;

QHash<QString, DataArriveBranch>& Branches() {
    static QHash<QString, DataArriveBranch> branches;
    return branches;
}

bool Asks(const std::function<bool()>& question) { return question && question(); }

void OnlineArrived(int32_t gameId, const QString& dstr) {
    if (!UpdateOnlinePlayerNum(gameId, dstr)) return;
    UpdateRoomInfo();
    const ArrivalPages& pages = WebArrivalPages();
    const RoomRef room = Catalog().CurRoom;
    if (room && Asks(pages.roomInfoShown) && pages.setRoomInfoValue) {
        pages.setRoomInfoValue(QString::number(room->playerNum) + QLatin1Char('/') + QString::number(room->MaxNum));
    }
}

void MatchArrived(int32_t gameId, const QString& dstr) {
    if (!UpdateMatchRoom(gameId, dstr)) return;
    const ArrivalPages& pages = WebArrivalPages();
    // The file's own game decides: after leaving a room the current game is
    // 0, and the lead lists would stop following the files.
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (Asks(pages.leadLoaded) && game && game->leadChanged) {
        UpdateLead(kLeadPageGame);
        if (Asks(pages.leadVisible) && pages.refreshLeadList) pages.refreshLeadList();
    }
    UpdateRoomInfo();
}

}  // namespace

void SetDataArriveBranch(const QString& kind, DataArriveBranch branch) {
    if (branch) {
        Branches().insert(kind, std::move(branch));
    } else {
        Branches().remove(kind);
    }
}

void ClearDataArriveBranches() { Branches().clear(); }

ArrivalPages& WebArrivalPages() {
    static ArrivalPages pages;
    return pages;
}

void httpDown_DataArrive(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr,
                         const QByteArray& dData) {
    const QStringList pieces = Tag.split(QLatin1Char('_'));
    const auto branch = Branches().constFind(pieces.first());
    if (branch != Branches().constEnd()) {
        branch.value()(State, Tag, ltype, dstr, dData);
        return;
    }
    if (State != kCompleted || ltype == kHeadersOnly) return;
    if (pieces.size() == 2 && (pieces[0] == QLatin1String("online") || pieces[0] == QLatin1String("match"))) {
        const std::optional<int32_t> gameId = ReadNumber<int32_t>(pieces[1]);
        if (!gameId) return;
        if (pieces[0] == QLatin1String("online")) {
            OnlineArrived(*gameId, dstr);
        } else {
            MatchArrived(*gameId, dstr);
        }
        return;
    }
    WriteLog(QStringLiteral("httpDown_DataArrive  frmMain: no handler for \"%1\" (state %2, %3 bytes)")
                 .arg(Tag)
                 .arg(State)
                 .arg(dData.size()));
}

}  // namespace korvath

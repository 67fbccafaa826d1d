#include "client/lobby/frmRoomList.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomRows.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"

#include <array>

namespace korvath {
namespace {

struct ColumnSpec {
    int32_t width;
    int32_t kind;  // 1 text, 2 picture
};
constexpr std::array<ColumnSpec, 9> kColumns = {
    {{30, 2}, {185, 1}, {80, 1}, {80, 1}, {150, 1}, {170, 1}, {50, 2}, {60, 1}, {120, 1}}};
constexpr int32_t kRowHeight = 24;

Picture SkinPicture(const QString& path) { return SkinImageList().Picture(path); }

QString RoomKindPicture(int32_t rtype) {
    switch (rtype) {
        case 3:
            return QStringLiteral("reuse\\roomMatch.ico");
        case 2:
            return QStringLiteral("reuse\\roomGold.ico");
        default:
            return QStringLiteral("reuse\\roomCommon.ico");
    }
}

}  // namespace

frmRoomList::frmRoomList() : PageFrame(QLatin1String(kFormName), 1) {
    lvRoom = new ucListWidget(this);
    lvRoom->setGeometry(10, 10, 1000, 520);
    ucList& list = lvRoom->List();
    list.Init({}, 1000, 520, {}, {}, {}, {}, {}, {}, {}, kRowHeight);
    list.SetBackColor(0x000000);
    for (size_t c = 0; c < kColumns.size(); ++c) {
        list.AddHeadItem(kColumns[c].width, kColumns[c].kind, c == 1 ? 0 : 2, 10, kRoomRowColour);
    }
    ShowRoomList();
    SetRoomInfoRefresh([this] { RefreshRows(); });
}

frmRoomList::~frmRoomList() { SetRoomInfoRefresh({}); }

void frmRoomList::RefreshRows() { UpdateRoomInfo(lvRoom->List(), &SkinPicture); }

void frmRoomList::AddRoom2List(int32_t gameId, const cls_room& room) {
    ucList& list = lvRoom->List();
    list.Add(QStringLiteral("Game%1_R%2").arg(gameId).arg(room.roomid));
    const ucList::Row row = list.ListItem(list.ListCount() - 1);
    if (!row || row->Key != QStringLiteral("Game%1_R%2").arg(gameId).arg(room.roomid)) return;
    row->SubItem(0)->Picture = SkinPicture(RoomKindPicture(room.rtype));
    row->SubItem(1)->text = room.roomName;
    FillRoomRowCells(*row, room);
    row->SubItem(6)->Picture = SkinPicture(GetPingPicByPingValue(kNoPing));
    row->SubItem(7)->text = QStringLiteral("N/A");
    row->SubItem(7)->Tag = QString::number(kNoPing);
}

void frmRoomList::ShowRoomList() {
    const int32_t gameId = Catalog().War3GameId;
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return;
    // The shown buckets hold the shown sub-rooms of match rooms themselves.
    for (int rtype : {3, 2, 1}) {
        for (const RoomRef& room : game->shown.at(rtype)->rooms) {
            if (room) AddRoom2List(gameId, *room);
        }
    }
    lvRoom->List().Refresh();
}

}  // namespace korvath

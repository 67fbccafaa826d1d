#include "client/lobby/frmRoomList.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomRows.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/lobby/RoomListActions.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QSet>

namespace korvath {
namespace {

struct ColumnSpec {
    int32_t width;
    int32_t kind;   // 1 text, 2 picture
    int32_t align;  // 0 left, 2 centre
};
constexpr std::array<ColumnSpec, 9> kColumns = {
    {{30, 2, 2}, {185, 1, 0}, {80, 1, 2}, {80, 1, 2}, {150, 1, 2}, {170, 1, 2}, {50, 2, 2}, {60, 1, 2}, {120, 1, 2}}};
constexpr int32_t kRowHeight = 25;
constexpr uint32_t kListBackColour = 0x00240B00;
constexpr float kCellFontSize = 10;

Picture SkinPicture(const QString& path) { return SkinImageList().Picture(path); }

// Sub-rooms of other kinds have no icon.
QString RoomKindPicture(int32_t rtype) {
    switch (rtype) {
        case 3: return QStringLiteral("reuse\\roomMatch.ico");
        case 2: return QStringLiteral("reuse\\roomGold.ico");
        case 1: return QStringLiteral("reuse\\roomCommon.ico");
        default: return QString();
    }
}

}  // namespace

frmRoomList::frmRoomList() : PageFrame(QLatin1String(kFormName), 1, QStringLiteral("room\\roomlist.gif")) {
    initFrame();
    ShowRoomList(Catalog().War3GameId);
    lvRoom->List().SetSelectItem(0);
    SetRoomInfoRefresh([this] { RefreshRows(); });
}

frmRoomList::~frmRoomList() { SetRoomInfoRefresh({}); }

void frmRoomList::initFrame() {
    resize(969, 522);
    lvRoom = new ucListWidget(this);
    lvRoom->move(4, 32);
    ucList& list = lvRoom->List();
    list.Init({}, 960, 475, {}, {}, {}, {}, SkinPicture(QStringLiteral("reuse\\listBar1.gif")),
              SkinPicture(QStringLiteral("reuse\\listBar2.gif")), SkinPicture(QStringLiteral("reuse\\listBar3.gif")),
              kRowHeight);
    list.SetBackColor(kListBackColour);
    list.AddHeadItem(kColumns[0].width, kColumns[0].kind, kColumns[0].align);
    for (size_t c = 1; c < kColumns.size(); ++c) {
        list.AddHeadItem(kColumns[c].width, kColumns[c].kind, kColumns[c].align, kCellFontSize, kRoomRowColour);
    }
    connect(lvRoom, &ucListWidget::ItemDblClick, this, &frmRoomList::lvRoom_ItemDblClick);
    connect(lvRoom, &ucListWidget::ItemLinkClick, this, [this](short& Index) { lvRoom_ItemLinkClick(Index); });

    butRoom[0] = new iButton(this);
    // Inside the page's right edge: at x 917 the last 13 pixels would be cut.
    butRoom[0]->setGeometry(900, 8, 65, 25);
    butRoom[0]->SetKeyColor(0);
    // Stretched to the button: the button keeps its size.
    butRoom[0]->SetMouseOutPic(SkinPicture(QStringLiteral("reuse\\refresh1.gif")));
    butRoom[0]->SetMouseInPic(SkinPicture(QStringLiteral("reuse\\refresh2.gif")));
    connect(butRoom[0], &iButton::Click, this, [this] { butRoom_Click(0); });
}

void frmRoomList::RefreshRows() { UpdateRoomInfo(lvRoom->List(), &SkinPicture); }

void frmRoomList::AddRoom2List(int32_t gameId, const cls_room& room) {
    ucList& list = lvRoom->List();
    const QString key = RoomRowKeyText(gameId, room.roomid);
    list.Add(key);
    const ucList::Row row = list.ListItem(list.ListCount() - 1);
    if (!row || row->Key != key) return;
    if (const QString icon = RoomKindPicture(room.rtype); !icon.isEmpty()) {
        row->SubItem(0)->Picture = SkinPicture(icon);
    }
    row->SubItem(1)->text = room.roomName;
    FillRoomRowCells(*row, room);
    row->SubItem(6)->Picture = SkinPicture(GetPingPicByPingValue(kNoPing));
    row->SubItem(7)->text = QStringLiteral("N/A");
    row->SubItem(7)->Tag = QString::number(kNoPing);
}

void frmRoomList::ShowRoomList(int32_t gameId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (game) {
        // The buckets hold the shown sub-rooms too: each room gets one row.
        QSet<const cls_room*> listed;
        const auto add = [&](const RoomRef& room) {
            if (!room || listed.contains(room.get())) return;
            listed.insert(room.get());
            AddRoom2List(gameId, *room);
        };
        for (const RoomRef& room : game->shown.at(3)->rooms) {
            if (room && room->subnum >= 1) {
                // The sub-rooms that exist: a slot the catalogue left empty
                // is no room and gets no row, whatever the room's count says.
                room->ForEachSubRoom(add);
            } else {
                add(room);
            }
        }
        for (int rtype : {2, 1}) {
            for (const RoomRef& room : game->shown.at(rtype)->rooms) add(room);
        }
    }
    lvRoom->List().Refresh();
}

void frmRoomList::butRoom_Click(int16_t Index) {
    if (Index == 0) PingGameIp();
}

void frmRoomList::lvRoom_ItemDblClick() {
    const ucList::Row row = lvRoom->List().SelectItem();
    if (!row) return;
    const auto ping = row->SubItem(7);
    EnterRoomFromRow(row->Key, ping ? ping->Tag : QString());
}

void frmRoomList::lvRoom_ItemLinkClick(int16_t Index) {
    const ucList::Row row = lvRoom->List().SelectItem();
    if (!row) return;
    const WindowRegistry& windows = ProgramWindows();
    OpenSignUpPage(row->Key, Index, windows.MainWidth, windows.MainHeight);
}

}  // namespace korvath

#include "client/video/frmLead.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/RoomLookup.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/NumberText.h"
#include "client/ui/cls_ListItem.h"

namespace korvath {
namespace {

constexpr int kCells = 7;

void WriteRoom(cls_ListItem& row, const cls_room& room) {
    uint32_t colour = 0;
    QString caption;
    CapitionColByTime(room, colour, caption);
    row.SubItem(0)->text = caption;
    row.SubItem(1)->text = room.roomName;
    row.SubItem(2)->Tag = GetPingPicTuijiandu(room.Tuijiandu);
    row.SubItem(5)->text = room.prize;
    row.SetForeColor(colour);
}

}  // namespace

frmLead::frmLead() {
    for (int c = 0; c < kCells; ++c) uclInfo.AddHeadItem(80, c == 2 || c == 3 ? 2 : 1);
    ArrivalPages& pages = WebArrivalPages();
    pages.leadLoaded = [] { return true; };
    pages.leadVisible = [this] { return visible; };
    pages.refreshLeadList = [this] { RefreshLeadList(); };
}

frmLead::~frmLead() {
    ArrivalPages& pages = WebArrivalPages();
    pages.leadLoaded = nullptr;
    pages.leadVisible = nullptr;
    pages.refreshLeadList = nullptr;
}

void frmLead::ShowLead(int32_t gameId, int32_t category) {
    Tag = QString::number(category);
    uclInfo.Clear();
    GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    const RoomBucket* list = game ? LeadList(*game, category) : nullptr;
    if (!list) return;
    for (const RoomRef& room : list->rooms) {
        if (!room) continue;
        uclInfo.Add(QStringLiteral("%1_%2").arg(gameId).arg(room->roomid));
        const ucList::Row row = uclInfo.ListItem(uclInfo.ListCount() - 1);
        if (!row || row->Count() < kCells) continue;
        WriteRoom(*row, *room);
        row->SubItem(6)->text = QStringLiteral("双击进入");
    }
}

void frmLead::RefreshLeadList() {
    if (!visible) return;
    const int32_t category = ReadNumber<int32_t>(Tag).value_or(0);
    for (int16_t r = 0; r < uclInfo.ListCount(); ++r) {
        const ucList::Row row = uclInfo.ListItem(r);
        if (!row || !row->Key.contains(QLatin1Char('_')) || row->Count() < kCells) continue;
        // A room id that leaves 16 bits finds no room rather than a wrapped one.
        const std::optional<int16_t> roomId = ReadNumber<int16_t>(row->Key.section(QLatin1Char('_'), 1, 1));
        if (!roomId) continue;
        const RoomRef room = FindLeadRoom(*roomId, category);
        if (!room) {
            ShowLead(Catalog().War3GameId, category);
            return;
        }
        WriteRoom(*row, *room);
    }
}

}  // namespace korvath

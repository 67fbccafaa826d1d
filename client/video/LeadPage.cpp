/*
 * Fills a list control with the rooms of one lead list and keeps those rows current. Each row
 * carries a "<game>_<room>" key, and later passes and the double click read it back and look the
 * room up anew. ShowLead rebuilds the rows and then fills the ping cells, while RefreshLeadList
 * rewrites cells in place and falls back on ShowLead when a room is gone. Tag holds the lead bit
 * shown and drives refresh and sort; ibtnFunTag holds the selected button. The constructor hooks
 * the page into the web arrival and the room entry, and the destructor unhooks it.
 */
#include "client/video/LeadPage.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTree.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/WebFileRequests.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/NumberText.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"
#include "client/video/LeadPageCalls.h"

#include <QHash>
#include <QStringList>

namespace korvath {
namespace {

// The page's own entries show game 1, the catalogue's lead game.
constexpr int32_t kLeadGame = 1;
enum Cell { kCaption = 0, kName = 1, kTuijian = 2, kPingPicture = 3, kPingText = 4, kPrize = 5, kEnter = 6 };
// The lead bit of each category button; button 1 shows no list.
constexpr std::array<int32_t, LeadPage::kCategories> kCategoryBits = {1, 0, 2, 4, 8, 16};

// One width per cell, in the order of Cell.
constexpr std::array<int32_t, LeadPage::kCells> kColumnWidths = {140, 200, 85, 100, 80, 145, 110};
constexpr float kCellFontSize = 10;
constexpr uint32_t kCyan = 0xFFFF00;  // RGB(0, 255, 255)

// Single bits only: a combination such as 3 is refused.
bool IsLeadBit(int32_t bit) { return bit == 1 || bit == 2 || bit == 4 || bit == 8 || bit == 16; }

int32_t StoredPing(const GameInfo& game, int32_t server) {
    // Positions outside the game's servers count as no answer.
    if (server < 1 || server > game.ipCount) return kNoPing;
    return game.ping.value(server);
}

// The room's fastest server: its first listed one unless a later listed
// server of the game answered strictly faster.
int16_t FastestServer(const GameInfo& game, const cls_room& room) {
    // 0 is no server's number, so StoredPing gives kNoPing for it and the row shows N/A.
    if (room.ip.isEmpty()) return 0;
    const QStringList entries = room.ip.split(QLatin1Char(','));
    int16_t fast = ReadNumber<int16_t>(entries.first()).value_or(0);
    for (const QString& entry : entries) {
        const std::optional<int16_t> v = ReadNumber<int16_t>(entry);
        if (!v || *v < 1 || *v > game.ipCount) continue;
        // For "3,1,2" with pings 80, 45 and 45 in that order, server 1 replaces 3, and 2 does not
        // replace 1, since an equal ping is not less.
        if (StoredPing(game, *v) < StoredPing(game, fast)) fast = *v;
    }
    return fast;
}

struct RowKey {
    int32_t gameId = 0;
    int16_t roomId = 0;
};

// "<game>_<room>"; none unless exactly two parts whose numbers fit.
std::optional<RowKey> ReadKey(const QString& key) {
    // "1_204" gives game 1 and room 204; "1" and "1_2_3" give none, nor does "1_40000", whose room
    // number exceeds int16_t.
    const QStringList parts = key.split(QLatin1Char('_'));
    if (parts.size() != 2) return std::nullopt;
    const std::optional<int32_t> gameId = ReadNumber<int32_t>(parts[0]);
    const std::optional<int16_t> roomId = ReadNumber<int16_t>(parts[1]);
    if (!gameId || !roomId) return std::nullopt;
    return RowKey{*gameId, *roomId};
}

// The rooms of a game by id, each id naming the room FindGameRoom finds (the
// first in its search order): one walk of the game per ping pass instead of
// one search per row. The walk meets the rooms that exist and makes none.
QHash<int32_t, RoomRef> RoomsById(const GameInfo& game) {
    QHash<int32_t, RoomRef> rooms;
    WalkGameRooms(game, [&rooms](const RoomRef& room) {
        if (!rooms.contains(room->roomid)) rooms.insert(room->roomid, room);
        return false;
    });
    return rooms;
}

}  // namespace

LeadPage::LeadPage(ucList& list, SkinPictureLookup picture, Window window)
    : uclInfo(list), picture_(std::move(picture)), window_(std::move(window)) {
    // The first button starts selected; its lead bit is 1.
    ibtnFunTag[0] = QStringLiteral("1");
    // The arrival rebuilds the lead lists only while the page is loaded: the
    // activity data that came before would otherwise never reach them.
    UpdateLead(kLeadGame);
    ArrivalPages& pages = WebArrivalPages();
    // These callbacks hold this page's pointer, and a second page would overwrite them, so only
    // one page may live at a time.
    pages.leadLoaded = [] { return true; };
    pages.leadVisible = [this] { return Visible(); };
    pages.refreshLeadList = [this] { RefreshLeadList(); };
    InstallLeadPageCalls({[this] { return Visible(); }, [this] { ShutDown(); }});
}

// Without this the web arrival and the room entry would go on calling into a destroyed page.
LeadPage::~LeadPage() {
    ArrivalPages& pages = WebArrivalPages();
    pages.leadLoaded = nullptr;
    pages.leadVisible = nullptr;
    pages.refreshLeadList = nullptr;
    InstallLeadPageCalls({});
}

void LeadPage::AddColumns(ucList& list) {
    for (size_t c = 0; c < kColumnWidths.size(); ++c) {
        const bool picture = c == kTuijian || c == kPingPicture;
        list.AddHeadItem(kColumnWidths[c], picture ? 2 : 1, 2, kCellFontSize, kCyan);
    }
}

QString LeadPage::CategoryHoverPicture(int k) {
    return QStringLiteral("activity\\ibtnFun%1%2.gif").arg(k).arg(QStringLiteral("02"));
}

QString LeadPage::CategoryPicture(int k) const {
    // at() throws on a k outside 0 to 5, a negative one included, as the cast makes it huge.
    // Button 2 gives "activity\ibtnFun202.gif" when selected and "activity\ibtnFun201.gif"
    // otherwise.
    if (!ibtnFunTag.at(static_cast<size_t>(k)).isEmpty()) return CategoryHoverPicture(k);
    return QStringLiteral("activity\\ibtnFun%1%2.gif").arg(k).arg(QStringLiteral("01"));
}

void LeadPage::Display() {
    if (Visible()) return;
    if (!activityData_) {
        // Set before the request goes out, so the page asks once, whatever comes of it.
        activityData_ = true;
        DownLoadActFile(kLeadGame);
    }
    if (window_.showCentred) window_.showCentred();
    LblName.clear();
    ShowLead(Catalog().War3GameId, 1);
}

void LeadPage::ShowLead(int32_t gameId, int32_t ttype) {
    uclInfo.Clear();
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) {
        // The rows are already cleared; the refresh brings the empty list on screen.
        uclInfo.Refresh();
        return;
    }
    if (IsLeadBit(ttype)) {
        Tag = QString::number(ttype);
        for (const RoomRef& room : LeadList(*game, ttype)->rooms) {
            if (!room) continue;
            const QString key = QString::number(gameId) + QLatin1Char('_') + QString::number(room->roomid);
            uclInfo.Add(key);
            const ucList::Row row = uclInfo.ListItem(uclInfo.ListCount() - 1);
            // Checks that the last row is the one just added. Had the list not taken the key, the
            // last row would be another room's and must not be overwritten.
            if (!row || row->Key != key || row->Count() < kCells) continue;
            uint32_t colour = 0;
            QString caption;
            CapitionColByTime(*room, colour, caption);
            const Picture tuijian = Skin(GetPingPicTuijiandu(room->Tuijiandu));
            row->SubItem(kCaption)->text = caption;
            row->SubItem(kName)->text = room->roomName;
            row->SubItem(kTuijian)->Picture = tuijian;
            // This picture and the "1" in the next cell are placeholders, which ShowLeadPing
            // replaces for each room it finds.
            row->SubItem(kPingPicture)->Picture = tuijian;
            row->SubItem(kPingText)->text = QStringLiteral("1");
            row->SubItem(kPrize)->text = room->prize;
            row->SubItem(kEnter)->text = QStringLiteral("双击进入");
            row->SetForeColor(colour);
        }
    }
    uclInfo.Refresh();
    // Comes last because the ping pass finds its rooms through the keys of the finished rows.
    ShowLeadPing();
}

void LeadPage::ShowLeadPing() {
    PingGameIp();
    QHash<int32_t, QHash<int32_t, RoomRef>> games;
    for (int32_t r = 0; r < uclInfo.ListCount(); ++r) {
        const ucList::Row row = uclInfo.ListItem(r);
        const std::optional<RowKey> key = row ? ReadKey(row->Key) : std::nullopt;
        if (!key || row->Count() < kCells) continue;
        const GameInfo* game = Catalog().GameList.at(FindGameIdx(key->gameId));
        if (!game) continue;
        auto rooms = games.find(key->gameId);
        // Rows of the same game share one map, built when the first of them comes up.
        if (rooms == games.end()) rooms = games.insert(key->gameId, RoomsById(*game));
        const RoomRef room = rooms->value(key->roomId);
        if (!room) continue;
        // The choice is kept on the room itself, not only shown in the row.
        room->fastIP = FastestServer(*game, *room);
        const int32_t ping = StoredPing(*game, room->fastIP);
        row->SubItem(kPingText)->text = ping == kNoPing ? QStringLiteral("N/A") : QString::number(ping) + QStringLiteral("ms");
        row->SubItem(kPingPicture)->Picture = Skin(GetPingPicByPingValue(static_cast<int16_t>(ping)));
        // The bare number, without "ms" or N/A, is what the double click reads back.
        row->SubItem(kPingPicture)->Tag = QString::number(ping);
    }
    uclInfo.Refresh(false);
}

void LeadPage::UpDataLeadinfo() {
    int selected = 0;
    // Searches from the last button down and falls back on button 0 when none is marked.
    for (int k = kCategories - 1; k >= 0; --k) {
        if (!ibtnFunTag[static_cast<size_t>(k)].isEmpty()) {
            selected = k;
            break;
        }
    }
    const int32_t bit = kCategoryBits[static_cast<size_t>(selected)];
    // Button 1 has no list, so while it is selected neither the lead lists nor the rows are
    // touched.
    if (bit == 0) return;
    UpdateLead(kLeadGame);
    ShowLead(kLeadGame, bit);
}

void LeadPage::ShutDown() {
    if (window_.shutDown) window_.shutDown();
}

void LeadPage::RefreshLeadList() {
    if (!Visible()) return;
    const int32_t category = ReadNumber<int32_t>(Tag).value_or(0);
    const QHash<int32_t, RoomRef> rooms = LeadRoomsById(category);
    for (int32_t r = 0; r < uclInfo.ListCount(); ++r) {
        const ucList::Row row = uclInfo.ListItem(r);
        const std::optional<RowKey> key = row ? ReadKey(row->Key) : std::nullopt;
        if (!key || row->Count() < kCells) continue;
        const RoomRef room = rooms.value(key->roomId);
        if (!room) {
            // ShowLead clears and refills the very list this loop walks, so the loop cannot go on
            // after it.
            ShowLead(Catalog().War3GameId, category);
            return;
        }
        uint32_t colour = 0;
        QString caption;
        CapitionColByTime(*room, colour, caption);
        // Only these cells follow the room's data; both ping cells keep what the last ping pass
        // wrote.
        row->SubItem(kCaption)->text = caption;
        row->SubItem(kName)->text = room->roomName;
        row->SubItem(kTuijian)->Picture = Skin(GetPingPicTuijiandu(room->Tuijiandu));
        row->SubItem(kPrize)->text = room->prize;
        row->SetForeColor(colour);
    }
    uclInfo.Refresh(false);
}

void LeadPage::ibtnFun_Click(int k) {
    if (k < 0 || k >= kCategories) return;
    // At most one button is marked, so the search can stop at the first. Clearing comes before
    // marking, so a click on the selected button leaves it selected.
    for (QString& tag : ibtnFunTag) {
        if (!tag.isEmpty()) {
            tag.clear();
            break;
        }
    }
    ibtnFunTag[static_cast<size_t>(k)] = QStringLiteral("1");
    LblName.clear();
    // Button 1 has bit 0: it becomes the selected button, but the rows and Tag stay as they were.
    if (const int32_t bit = kCategoryBits[static_cast<size_t>(k)]; bit != 0) ShowLead(kLeadGame, bit);
}

void LeadPage::iBtnSort_Click(int k) {
    // Until a list has been shown Tag is "0", which is no lead bit, so ShowLead then leaves the
    // list empty.
    const int32_t category = ReadNumber<int32_t>(Tag).value_or(0);
    if (k == 0) {
        // The sort works on the catalogue's lead list and not on the rows, so ShowLead must follow
        // to bring the new order on screen.
        SortLeadList(category, kLeadGame, 2);
        ShowLead(Catalog().War3GameId, category);
    } else if (k == 1) {
        SortLeadList(category, kLeadGame, 1);
        ShowLead(kLeadGame, category);
    }
}

void LeadPage::uclInfo_ItemClick() {
    // With no row selected, LblName keeps its earlier text.
    if (const ucList::Row row = uclInfo.SelectItem(); row && row->SubItem(kName)) LblName = row->SubItem(kName)->text;
}

void LeadPage::uclInfo_ItemDblClick() {
    const ucList::Row row = uclInfo.SelectItem();
    const std::optional<RowKey> key = row ? ReadKey(row->Key) : std::nullopt;
    if (!key || row->Count() < kCells) return;
    // The ping comes from the Tag that ShowLeadPing wrote; a Tag without a number that fits
    // int16_t enters with 0.
    EnterLeadRoom(key->gameId, key->roomId, ReadNumber<int16_t>(row->SubItem(kPingPicture)->Tag).value_or(0));
}

}  // namespace korvath

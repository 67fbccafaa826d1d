/*
 * Drives the host list and the two video lists behind a row of tabs. A tab click switches the
 * pictures and shows one list; a double click on a row joins a host or starts a video. The host
 * list and its slot bookkeeping in rows_ have to change together: pending writes of the host table
 * are taken over first, then rows are added, rewritten, removed or rebuilt, and rows_ is told of
 * each. initFrame creates the columns that the row writers fill, so it has to run before a list is
 * shown.
 */
#include "client/lobby/HostListPanel.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostRowLookups.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameFileChecks.h"
#include "client/lobby/WarTeamHost.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/ui/cls_Item.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "client/video/VideoInfos.h"
#include "platform/clock/Clock.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace korvath {
namespace {

// Red sits in the lowest byte and blue in the third: Rgb(0, 11, 36) gives 0x240B00.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
constexpr uint32_t kCellText = Rgb(0, 255, 255);
constexpr int32_t kText = 1;
constexpr int32_t kPicture = 2;
constexpr int32_t kCentred = 2;
constexpr int32_t kLeft = 0;
// The text in VideoDelayText spells out five minutes, so the two have to change together.
constexpr int32_t kDelaySeconds = 300;
const QString kLockPicture = QStringLiteral("reuse\\hostlock.ico");

uint16_t Seat() { return ShellMain().MyInfo.playerinfo.seat; }
int16_t CurRoomIdOrZero() {
    const RoomRef& room = Catalog().CurRoom;
    return room ? static_cast<int16_t>(room->roomid) : 0;
}

void SetUpList(ucList& list, const std::function<Picture(const QString&)>& pictures) {
    // Without a picture source the bars stay empty; calling an empty std::function would throw.
    const auto bar = [&](const char* name) { return pictures ? pictures(QLatin1String(name)) : Picture(); };
    list.Init(nullptr, 460, 282, nullptr, nullptr, nullptr, nullptr, bar("reuse\\listBar1.gif"),
              bar("reuse\\listBar2.gif"), bar("reuse\\listBar3.gif"), 26);
    list.SetBackColor(Rgb(0, 11, 36));
}

// Whether a rebuild of the host list gives the host a row.
bool Listed(const HostRecord* host) {
    return host && host->inUse != 0 && host->hostState != HostRecord::kNotListed;
}

// Whether `key` is `id` in decimal digits, as a host row's key is.
bool SpellsId(const QString& key, uint16_t id) {
    // An id has at most five digits (65535), so eight characters suffice and the result of
    // to_chars needs no error check.
    std::array<char, 8> digits{};
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), id).ptr;
    return key == QLatin1String(digits.data(), end);
}

// A host's players against its seats, "3/10", made in one piece.
QString PlayersText(uint8_t players, uint8_t maxPlayers) {
    std::array<char, 8> text{};  // "255/255"
    char* end = std::to_chars(text.data(), text.data() + text.size(), players).ptr;
    *end++ = '/';
    end = std::to_chars(end, text.data() + text.size(), maxPlayers).ptr;
    return QString::fromLatin1(text.data(), end - text.data());
}

// The server clock in whole seconds, the tick's seconds truncated.
int32_t ServerSecondsNow() {
    const LoginGrants& login = MyLogin();
    // With a tick of 65999 ms, a tick base of 60 and a server time of 1000, this gives 65 - 60 +
    // 1000 = 1005.
    return static_cast<int32_t>(platform::TimeGetTime() / 1000 - login.tickBase + login.serverTime);
}

}  // namespace

// Tab t has picture 2t + 1 while unselected and 2t + 2 while selected. Picture 0 is an extra one,
// for the first tab while it is disabled.
const std::array<const char*, 9> HostListPanel::kTabPictures = {
    "hostlist\\currHost3.gif",  "hostlist\\currHost1.gif",  "hostlist\\currHost2.gif",
    "hostlist\\hostList1.gif",  "hostlist\\hostList2.gif",  "hostlist\\liveBList1.gif",
    "hostlist\\liveBList2.gif", "hostlist\\videoList1.gif", "hostlist\\videoList2.gif"};

HostListPanel::HostListPanel(ucList& hostList, ucList& liveList, ucList& recordedList)
    : hostList_(hostList), live_(liveList), recorded_(recordedList) {}

void HostListPanel::initFrame() {
    tipVisible.fill(false);
    tabTag.fill(QString());
    // The first tab starts disabled with picture 0, the others with their unselected pictures 3, 5
    // and 7.
    tabEnabled = {false, true, true, true};
    tabPicture = {0, 3, 5, 7};
    SetUpList(hostList_, pictures);
    // Hosts come and go one message at a time, many to a turn of the event loop.
    hostList_.SetPaintLater(true);
    // These columns have to match the seven cells that WriteHostCells fills, in the same order.
    // The first, for the host's id, is only 1 wide; the last two hold the lock and ping pictures.
    const std::array<std::pair<int32_t, int32_t>, 7> hostColumns = {{{1, kText}, {135, kText}, {60, kText},
                                                                    {135, kText}, {35, kText}, {45, kPicture},
                                                                    {15, kPicture}}};
    for (size_t c = 0; c < hostColumns.size(); ++c) {
        hostList_.AddHeadItem(hostColumns[c].first, hostColumns[c].second, c == 1 ? kLeft : kCentred, 10, kCellText);
    }
    for (ucList* list : {&live_, &recorded_}) {
        SetUpList(*list, pictures);
        // Five columns, one for each cell ShowVideoList writes; it leaves a row with fewer cells
        // blank.
        for (int32_t width : {70, 150, 60, 70, 100}) list->AddHeadItem(width, kText, kCentred, 10, kCellText);
    }
    hostListVisible = true;
    hostinfoVisible = {false, false};
    refVisible = false;
}

void HostListPanel::EnableHostTeamTab(bool enabled) {
    tabEnabled[0] = enabled;
    tabPicture[0] = enabled ? 1 : 0;
    if (shown) shown();
}

void HostListPanel::iBtnTab_Click(int16_t Index) {
    if (Index < 0 || Index >= kTabs) return;
    // A filled tag marks the selected tab. A click on that tab leaves the pictures alone but still
    // runs the switch below, so its list is shown again.
    if (tabTag[Index].isEmpty()) {
        for (int t = 0; t < kTabs; ++t) {
            if (tabTag[t].isEmpty() || !tabEnabled[t]) continue;
            tabPicture[t] = 2 * t + 1;
            tabTag[t].clear();
        }
        // A click on tab 2, for example, gives it picture 6 and the tag "2".
        tabPicture[Index] = 2 * Index + 2;
        tabTag[Index] = QString::number(Index);
        if (shown) shown();
    }
    switch (Index) {
    case 0:
        if (showHostTeamSlot) showHostTeamSlot();
        break;
    case 1:
        ShowHostList(false);
        break;
    default:
        // The request goes out and the videos already held are shown at once, without waiting for
        // an answer. Tabs 2 and 3 stand for video lists 0 and 1.
        SendMsg_57(Seat(), CurRoomIdOrZero(), 2);
        ShowVideoList(Index - 2);
        break;
    }
}

// Does as little as the case allows: another room builds every row, reShow redoes the rows whose
// slots changed, and otherwise the list is just repainted.
void HostListPanel::ShowHostList(bool reShow) {
    hostinfoVisible = {false, false};
    refVisible = false;
    for (int i = 5; i < kHeaders; ++i) tipVisible[i] = false;
    const HostTable& table = Hosts();
    if (shownRoomId != table.HostListRoomId) {
        // Another room's hosts (or the room entered again): every row made anew.
        shownRoomId = table.HostListRoomId;
        // The full build covers the pending writes. Left untaken, they would come up as touched
        // slots at the next rebuild.
        TakeTableWrites();
        BuildHostRows();
    } else if (reShow) {
        RebuildHostRows();
    } else {
        hostList_.Refresh();
    }
    for (int i = 0; i < 5; ++i) tipVisible[i] = true;
    hostListVisible = true;
    if (shown) shown();
}

// Passes the table's writes since the last call on to rows_. Callers run it before they change
// rows, so that a row written afterwards counts as newer than the write. A write of the whole
// table makes rows_ forget everything, and the next rebuild then starts afresh.
void HostListPanel::TakeTableWrites() {
    const HostSlots::Written written = Hosts().RoomHosts.TakeWritten();
    if (written.all) rows_.Forget();
    for (const int32_t slot : written.numbers) rows_.Written(slot);
}

void HostListPanel::RebuildHostRows() {
    TakeTableWrites();
    // Working in place needs bookkeeping that agrees with the list; if rows_ knows nothing or
    // counts differently, all rows are built again.
    if (!rows_.Known() || rows_.Rows() != static_cast<size_t>(hostList_.ListCount())) {
        BuildHostRows();
        return;
    }
    // Every new host of the user's war team asks for the whole list again,
    // one message at a time. The rows of slots untouched since the last
    // rebuild stand where a rebuild puts them, so only the rows of the
    // slots that changed (and of the first row's slot then and now, when
    // the war team's host is another) are taken out and put in again, each
    // behind the rows of lower slots; a row written since its slot last
    // changed goes back in as it is.
    const int16_t mine = IsExistMyhost();
    const std::vector<int32_t> touched = rows_.TakeTouched(mine);
    // The war team's host takes index 0 and pushes the ordered rows down by one: a slot with two
    // ordered rows before it goes to index 3.
    const int32_t ahead = rows_.First() >= 0 ? 1 : 0;
    const HostTable& table = Hosts();
    hostList_.RebuildInPlace([&](ucList::RowEditor& edit) {
        std::vector<ucList::Row> current(touched.size());
        for (size_t i = 0; i < touched.size(); ++i) {
            // All touched rows come out before any goes back in, so that the places worked out
            // below do not count stale rows.
            HostRowSlots::Taken taken = rows_.TakeRowsOf(touched[i]);
            for (const ucList::Row& row : taken.rows) edit.Remove(row);
            current[i] = std::move(taken.current);
        }
        const auto put = [&](size_t i, int32_t index, bool first) {
            const int32_t slot = touched[i];
            // A row handed back as current needs no new cells. An empty one means a new row, keyed
            // by the host's id and then filled; if the list gives none, rows_ is not told of it.
            ucList::Row row = current[i];
            if (row) {
                edit.Put(index, row);
            } else if ((row = edit.Insert(index, Key(slot)))) {
                WriteHostCells(row, static_cast<int16_t>(slot));
            }
            if (row) rows_.Place(row, slot, first);
        };
        // The size stands for "not among the touched slots". The war team's host is only noted in
        // the loop and goes in at index 0 after the other rows.
        size_t mineAt = touched.size();
        for (size_t i = 0; i < touched.size(); ++i) {
            if (touched[i] == mine) {
                mineAt = i;
            } else if (Listed(table.Slot(touched[i]))) {
                put(i, ahead + rows_.InOrderBefore(touched[i]), false);
            }
        }
        if (mineAt < touched.size() && Listed(table.Slot(mine))) put(mineAt, 0, true);
    });
}

void HostListPanel::BuildHostRows() {
    const HostTable& table = Hosts();
    // A negative host count is taken as 0, because the cast to size_t would make it huge.
    rows_.StartOver(static_cast<size_t>(std::max<int16_t>(table.HostNum, 0)));
    const int16_t mine = IsExistMyhost();
    // The rows of the hosts shown before are made over as the new ones.
    hostList_.Refill(table.HostNum, [&] {
        for (int32_t i = -1; i < table.HostNum; ++i) {
            // The war team's host first, then every other listed slot in order.
            const int32_t slot = i < 0 ? mine : i;
            // The war team's host had its turn at -1, so it is passed over here and gets one row
            // only. With host slot 2 and four listed slots the order is 2, 0, 1, 3.
            if ((i >= 0 && slot == mine) || !Listed(table.Slot(slot))) continue;
            if (const ucList::Row row = AppendRow(static_cast<int16_t>(slot))) rows_.Place(row, slot, i < 0);
        }
    });
    hostList_.Refresh();
}

QString HostListPanel::Key(int32_t slot) const {
    const HostRecord* host = std::as_const(Hosts()).Slot(slot);
    return host ? QString::number(host->hostId) : QString();
}

ucList::Row HostListPanel::AppendRow(int16_t hindex) {
    // A list holding as many rows as it may takes no further one.
    const ucList::Row row = hostList_.Add(Key(hindex));
    if (row) WriteHostCells(row, hindex);
    return row;
}

void HostListPanel::SetPicture(cls_Item& cell, const QString& name) {
    // The tag keeps the picture's name even when there is no picture source and the cell stays
    // empty.
    cell.Tag = name;
    cell.Picture = !name.isEmpty() && pictures ? pictures(name) : Picture();
}

void HostListPanel::WriteHostCells(const ucList::Row& item, int16_t hindex) {
    const HostRecord* host = std::as_const(Hosts()).Slot(hindex);
    // Cells up to index 6 are written below, so a shorter row is left as it is.
    if (!host || !item || item->Count() < 7) return;
    // The row's key spells the host's id (the rows are keyed by it): the
    // cell shares that text rather than spelling it again.
    item->Cell(0)->text = SpellsId(item->Key, host->hostId) ? item->Key : QString::number(host->hostId);
    item->Cell(1)->text = host->hostName;
    item->Cell(2)->text = GetMapName(host->mapId, 1);
    item->Cell(3)->text = host->hostCmd;
    item->Cell(4)->text = PlayersText(host->players, host->maxPlayers);
    SetPicture(*item->Cell(5), host->Locked() ? kLockPicture : QString());
    SetPicture(*item->Cell(6), GetPingPicFromIP(host->hostIp));
}

void HostListPanel::AddHostToList(int16_t hindex) {
    TakeTableWrites();
    const HostRecord* host = std::as_const(Hosts()).Slot(hindex);
    if (!host) WriteLog(QStringLiteral("AddHostToList: slot %1 is outside the host table").arg(hindex));
    if (host && host->hostState != HostRecord::kNotListed) {
        // The row goes to the end of the list whatever its slot, so it is reported with Appended
        // rather than with Place and a position.
        if (const ucList::Row row = AppendRow(hindex)) rows_.Appended(row, hindex);
    }
    hostList_.Refresh();
}

void HostListPanel::UpdateHostToList(uint16_t hid, int16_t hindex) {
    TakeTableWrites();
    // Rows are keyed by their host's id.
    const QString key = QString::number(hid);
    const ucList::Row found = hostList_.KeyItem(key);
    // An update for a host without a row counts as an addition; AddHostToList then leaves out a
    // host that is not to be listed.
    if (!found) {
        AddHostToList(hindex);
        return;
    }
    const HostRecord* host = std::as_const(Hosts()).Slot(hindex);
    if (host && host->hostState == HostRecord::kNotListed) {
        hostList_.DeleteFormKey(key);
        // rows_ needs the row itself, which is why it was looked up before its key was deleted
        // from the list.
        rows_.Removed(found);
        return;
    }
    WriteHostCells(found, hindex);
    if (host) rows_.Rewritten(found, hindex);
    hostList_.Refresh();
}

void HostListPanel::DeletHostToList(uint16_t hid) {
    TakeTableWrites();
    const QString key = QString::number(hid);
    const ucList::Row found = hostList_.KeyItem(key);
    if (!found) return;
    hostList_.DeleteFormKey(key);
    rows_.Removed(found);
}

void HostListPanel::ShowVideoList(int index) {
    // List 0 has the headers 5 … 8, list 1 the headers 9 … 12. The index also picks the list and
    // its visible flag, so it has to be 0 or 1.
    const int firstHeader = index == 0 ? 5 : 9;
    for (int i = 0; i < kHeaders; ++i) tipVisible[i] = false;
    hostListVisible = false;
    hostinfoVisible = {false, false};
    refVisible = false;
    ucList& list = Hostinfo(index);
    list.Clear();
    const VideoInfoState& videos = VideoInfos();
    // The videos count from 1. The row's key is the place in the whole table, not in the shown
    // list, so Hostinfo_ItemDblClick finds the right video although the other kind is left out.
    for (int k = 1; k <= videos.VideoInfoCount(); ++k) {
        const VideoInfo& video = *videos.VideoInfoList.at(k);
        if (video.kind != index) continue;
        list.Add(QString::number(k));
        const ucList::Row row = list.ListItem(list.ListCount() - 1);
        if (!row || row->Count() < 5) continue;
        row->SubItem(0)->text = QString::number(video.videoId);
        row->SubItem(1)->text = video.title;
        row->SubItem(2)->text = QString::number(video.shownNumber);
        row->SubItem(3)->text = GetTotletime(video.endTime - video.beginTime);
        row->SubItem(4)->text = QStringLiteral("双击观看");
    }
    list.Refresh();
    hostinfoVisible[index] = true;
    for (int i = firstHeader; i < firstHeader + 4; ++i) tipVisible[i] = true;
    refVisible = true;
    if (shown) shown();
}

void HostListPanel::hostList_ItemDblClick() {
    if (hostList_.ListCount() == 0) return;
    const CatalogState& catalog = Catalog();
    if (!CheckGamePath(catalog.CurGameId)) return;
    if (!CheckGameMap(catalog.CurGameId, catalog.CurRoomId)) return;
    const ucList::Row selected = hostList_.SelectItem();
    if (!selected) return;
    const auto hostId = static_cast<uint16_t>(selected->Key.toUInt());
    const int16_t slot = GetHostIndex(hostId, 0);
    // The row may outlast its host in the table. The pointer is then null and the name empty,
    // which the check further down relies on.
    const HostRecord* host = Hosts().Slot(slot);
    const QString hostName = host ? host->hostName : QString();
    const HostTable& table = Hosts();
    // A user who already has a host cannot join a second one: a double click on their own host
    // shows its team, on another a message.
    if (table.MyHostId != 0) {
        if (table.MyHostId == hostId) {
            if (showHostTeamSlot) showHostTeamSlot();
        } else {
            MessageBox(QStringLiteral("你已存在主机，若想更换主机，请先离开原主机！"), 101, 2, QString());
        }
        return;
    }
    // With no slot for the id there is nothing to join, so message 63 goes out with the room's id
    // instead of 67.
    if (!host) {
        SendMsg_63(Seat(), CurRoomIdOrZero(), 0);
        return;
    }
    // No join is sent for a locked host here. The box carries the id and name along as one text,
    // such as "12;abc", for use with the entered password.
    if (host->Locked()) {
        MessageBox(QStringLiteral("请输入密码:  (1～9999)"), 101, 2, QStringLiteral("inputPsw"),
                   QStringLiteral("%1;%2").arg(hostId).arg(hostName), 0, nullptr, std::nullopt, QString(), QString(),
                   0, true);
        return;
    }
    SendMsg_67(Seat(), hostId, hostName, 1, 0);
}

QString VideoDelayText(int32_t elapsed) {
    // After 90 seconds 210 remain, which reads as 3 minutes and 30 seconds.
    const int32_t remaining = kDelaySeconds - elapsed;
    return QStringLiteral("为了保证游戏公平，比赛直播延时5分钟才能观看，还剩余") + QString::number(remaining / 60) +
           QStringLiteral("分钟") + QString::number(remaining % 60) + QStringLiteral(" 秒");
}

void HostListPanel::Hostinfo_ItemDblClick(int16_t Index) {
    if (Index != 0 && Index != 1) return;
    const ucList::Row selected = Hostinfo(Index).SelectItem();
    if (!selected) return;
    const double key = selected->Key.toDouble();
    // A key that is no number reads as 0 and fails the range check below, which also covers a list
    // that has become shorter.
    const auto k = static_cast<int32_t>(std::nearbyint(key));
    const VideoInfoState& videos = VideoInfos();
    if (k < 1 || k > videos.VideoInfoCount()) return;
    const VideoInfo& video = *videos.VideoInfoList.at(k);
    if (!CheckGameMapById(Catalog().CurGameId, video.mapId)) return;
    const int32_t elapsed = ServerSecondsNow() - video.beginTime;
    // A video begun at 1000 starts from 1301 on; at 1300 the message still appears.
    if (elapsed > kDelaySeconds) {
        StartGameVideo(1, static_cast<int16_t>(k));
        return;
    }
    MessageBox(VideoDelayText(elapsed), 101, 2, QString());
}

void HostListPanel::iBtnRef_Click() {
    VideoInfoState& videos = VideoInfos();
    // The room id is stored first and sent from there, so that the stored room and the requested
    // one are the same.
    videos.VideoListRoomId = CurRoomIdOrZero();
    videos.VideoListKind = 2;
    SendMsg_57(Seat(), videos.VideoListRoomId, 2);
}

}  // namespace korvath

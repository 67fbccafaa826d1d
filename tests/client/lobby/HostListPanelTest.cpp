/*
 * Drives a HostListPanel over three real lists and checks the rows it builds, the frames it sends
 * and the boxes it opens. Hosts and videos are put straight into the program's global tables, and
 * the panel copies them into rows when one of its methods is called, so changing a record leaves
 * its row alone until the next call. Tests then read the rows back as keys and cell texts. Double
 * clicks and tab clicks are made by calling the panel's own handlers.
 */
#include "LobbyFixture.h"
#include "client/catalog/LoginGrants.h"
#include "client/lobby/HostListPanel.h"
#include "client/ui/ucList.h"

namespace {

using korvath::HostListPanel;
using korvath::Hosts;
using lobbytest::Address;
using nettest::Hex;

// Adds the panel and its lists to the lobby fixture. hostTeamShown_ counts the panel's calls to
// showHostTeamSlot, which opens no window here.
class HostListPanelTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        panel_.initFrame();
        panel_.showHostTeamSlot = [this] { ++hostTeamShown_; };
    }

    // Host 12 "abc", waiting, locked, 3 of 10, map 1001, on the 80 ms server.
    korvath::HostRecord& Host12(int16_t slot = 0) {
        // A reference into the host table, so a caller can alter the host after it is put:
        // Host12(1).hostId = 13 makes a second host with the same other values.
        korvath::HostRecord& host = PutHost(slot, 12, QStringLiteral("abc"));
        // Flag 4 is what makes the row show the lock picture and a double click ask for a
        // password.
        host.hostFlags = 4;
        host.players = 3;
        host.maxPlayers = 10;
        host.mapId = 1001;
        host.hostCmd = QStringLiteral("-apso");
        host.hostIp = Address(10, 0, 0, 1);
        return host;
    }

    // The row keys are the host ids as text for the host list, so they show which hosts are listed
    // and in what order.
    QStringList Keys(korvath::ucList& list) const {
        QStringList keys;
        for (int r = 0; r < list.ListCount(); ++r) keys << list.ListItem(r)->Key;
        return keys;
    }
    QStringList Cells(int row) {
        QStringList cells;
        const auto item = hostList_.ListItem(row);
        // A picture cell (cType 2) is compared by the name in its Tag, other cells by their text.
        // A host without a lock or a known server gives an empty string there, so the row still
        // has seven cells.
        for (int c = 0; c < item->Count(); ++c)
            cells << (item->SubItem(c)->cType == 2 ? item->SubItem(c)->Tag : item->SubItem(c)->text);
        return cells;
    }
    // hostList_ItemDblClick takes no row and acts on the selected one, so a test selects before it
    // clicks.
    void SelectHost(int row) { hostList_.SetSelectItem(row); }

    // Declared before panel_, which is built from them: members are constructed in the order of
    // declaration and destroyed in reverse, so the lists outlive the panel.
    korvath::ucList hostList_, live_, recorded_;
    HostListPanel panel_{hostList_, live_, recorded_};
    int hostTeamShown_ = 0;
};

// Takes one row through adding, updating and deleting. AddHostToList takes a slot,
// DeleteHostToList a host id, and UpdateHostToList both, id first: (12, 0) is host 12 in slot 0.
TEST_F(HostListPanelTest, AHostRowShowsItsCellsAndStateThreeIsNotListed) {
    Host12();
    panel_.AddHostToList(0);
    ASSERT_EQ(hostList_.ListCount(), 1);
    EXPECT_EQ(Cells(0), (QStringList{"12", "abc", "Runeward 6.83d", "-apso", "3/10", "reuse\\hostlock.ico",
                                     "reuse\\ping2.ico"}));

    PutHost(1, 13, QStringLiteral("gone"), 3);
    panel_.AddHostToList(1);
    EXPECT_EQ(hostList_.ListCount(), 1);

    // Written to the table directly; the row stays until the update reads the new state.
    Hosts().RoomHosts[0].hostState = 3;
    panel_.UpdateHostToList(12, 0);
    EXPECT_EQ(hostList_.ListCount(), 0) << "an update to state 3 removes the row";

    Hosts().RoomHosts[0].hostState = 1;
    Hosts().RoomHosts[0].players = 4;
    panel_.UpdateHostToList(12, 0);
    ASSERT_EQ(hostList_.ListCount(), 1) << "an update without a row appends one";
    // This time the row exists, so it is rewritten in place and the count stays 1.
    panel_.UpdateHostToList(12, 0);
    EXPECT_EQ(hostList_.ListCount(), 1);
    EXPECT_EQ(Cells(0)[4], "4/10");

    // The second call finds no row for 12 and must leave the list as it is.
    panel_.DeletHostToList(12);
    panel_.DeletHostToList(12);
    EXPECT_EQ(hostList_.ListCount(), 0);
}

// Another room's hosts are shown in the rows the last room's hosts leave:
// each row reads as its own host's, and a row held outside the list (as a
// window holds the row it shows) still reads as the host it was made for.
TEST_F(HostListPanelTest, AnotherRoomsHostsReadAsTheirOwnInTheRowsTheLastRoomsLeave) {
    Host12(0);
    Host12(1).hostId = 13;
    Hosts().HostListRoomId = 11;
    panel_.ShowHostList(false);
    // Holds the row of host 13, second in the list. After the next rebuild the second row belongs
    // to host 7, so a rebuild that wrote into this held row would make it read 7, 0/0 and no lock.
    const korvath::ucList::Row held = hostList_.ListItem(1);

    korvath::Hosts() = {};
    korvath::HostRecord& open = PutHost(0, 250, QStringLiteral("open"));
    open.hostIp = Address(1, 2, 3, 4);
    // 255 here and the id 65535 below would read as -1 if they were taken for signed 8-bit and
    // 16-bit numbers.
    open.players = 255;
    open.maxPlayers = 255;
    PutHost(1, 7, QStringLiteral("seven")).hostIp = Address(10, 0, 0, 1);
    PutHost(2, 9, QStringLiteral("last")).hostId = 65535;
    // Differs from room 11 shown before, so ShowHostList(false) rebuilds the rows; with the same
    // room it would keep them.
    Hosts().HostListRoomId = 12;
    panel_.ShowHostList(false);
    ASSERT_EQ(hostList_.ListCount(), 3);
    EXPECT_EQ(Cells(0), (QStringList{"250", "open", "", "", "255/255", "", ""}));
    EXPECT_EQ(Cells(1), (QStringList{"7", "seven", "", "", "0/0", "", "reuse\\ping2.ico"}));
    EXPECT_EQ(Cells(2), (QStringList{"65535", "last", "", "", "0/0", "", ""}));
    EXPECT_EQ(held->Key, "13");
    EXPECT_EQ(held->SubItem(4)->text, "3/10");
    EXPECT_EQ(held->SubItem(5)->Tag, "reuse\\hostlock.ico");
}

// A map id without a name and an address without a known server leave their cells empty, and the
// host is still listed.
TEST_F(HostListPanelTest, AnOpenHostOnAnUnknownServerShowsNoPictures) {
    korvath::HostRecord& host = PutHost(0, 14, QStringLiteral("open"));
    host.hostIp = Address(1, 2, 3, 4);
    host.mapId = 4242;
    panel_.AddHostToList(0);
    EXPECT_EQ(Cells(0), (QStringList{"14", "open", "", "", "0/0", "", ""}));
}

// With just slot 0 filled, 1 is the first index past the end and -1 the one before the start; each
// refused call adds one log line.
TEST_F(HostListPanelTest, SlotsOutsideTheTableChangeNothingAndAreLogged) {
    Host12();
    panel_.AddHostToList(1);
    panel_.AddHostToList(-1);
    EXPECT_EQ(hostList_.ListCount(), 0);
    EXPECT_EQ(logLines_.size(), 2);
}

// Of the five slots, 31 is left out by its state 3 and 34 because its slot is not in use. Host 33
// moves to the front from slot 3, matched by its second team name, and 30 and 32 follow in slot
// order.
TEST_F(HostListPanelTest, ARebuildPutsTheWarTeamsHostFirstThenSlotOrder) {
    room_->roomType = 1;
    korvath::MyWarTeam().TeamName = QStringLiteral("龙队");
    PutHost(0, 30, "a");
    PutHost(1, 31, "b", 3);
    PutHost(2, 32, "c");
    PutHost(3, 33, "d").teamName2 = QStringLiteral("龙队");
    PutHost(4, 34, "e").inUse = 0;
    Hosts().HostListRoomId = 11;
    panel_.ShowHostList(false);
    EXPECT_EQ(Keys(hostList_), (QStringList{"33", "30", "32"}));
    EXPECT_EQ(panel_.shownRoomId, 11);

    // Host 34 is now in use, but room 11 is already shown, so it appears only when the rebuild is
    // forced with true.
    PutHost(4, 34, "e");
    panel_.ShowHostList(false);
    EXPECT_EQ(Keys(hostList_), (QStringList{"33", "30", "32"})) << "the room shown: rows kept";
    panel_.ShowHostList(true);
    EXPECT_EQ(Keys(hostList_), (QStringList{"33", "30", "32", "34"}));
    // frmClear makes the panel forget the room shown, so the unforced call below rebuilds. Without
    // a war team name host 33 falls back to its place by slot, between 32 and 34.
    panel_.frmClear();
    korvath::MyWarTeam().TeamName.clear();
    panel_.ShowHostList(false);
    EXPECT_EQ(Keys(hostList_), (QStringList{"30", "32", "33", "34"}));
    EXPECT_TRUE(panel_.hostListVisible);
    // The array has 13 entries and five are given; the other eight are false.
    EXPECT_EQ(panel_.tipVisible, (std::array<bool, 13>{true, true, true, true, true}));
}

// Runs the outcomes of a double click on the row of host 12 as a table: nothing, the host team
// shown, a box, a request for the room's hosts, or a join.
TEST_F(HostListPanelTest, DoubleClickOnAHost) {
    struct Case {
        const char* name;
        // Runs after the row is built and just before the click, so it can make the table disagree
        // with the row. In the case "id in no slot" the row still says 12 while the table says 99,
        // the look-up fails, and the panel asks for room 11's hosts again.
        std::function<void()> arrange;
        QList<std::pair<int, QByteArray>> sent;
        const char* box;
        int hostTeamShown;
    };
    // Numbers go low byte first: 07 00 is the user's seat and 0C 00 is host 12. The name abc, its
    // zero byte and twelve spaces make 16 bytes.
    const QByteArray join = Hex("07 00 0C 00 61 62 63 00") + QByteArray(12, ' ') + Hex("01 00 00 00 00");
    const Case cases[] = {
        {"a check fails", [] { korvath::GameFileChecks().checkGameMap = [](int32_t, int16_t) { return false; }; },
         {}, nullptr, 0},
        {"in host 12", [] { Hosts().MyHostId = 12; }, {}, nullptr, 1},
        {"in host 13", [] { Hosts().MyHostId = 13; }, {}, "你已存在主机，若想更换主机，请先离开原主机！", 0},
        {"id in no slot", [] { Hosts().RoomHosts[0].hostId = 99; }, {{63, Hex("07 00 0B 00 00")}}, nullptr, 0},
        {"locked", [] { Hosts().RoomHosts[0].hostFlags = 4; }, {}, "请输入密码:  (1～9999)", 0},
        {"open", [] {}, {{67, join}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What one case arranges must not reach the next: MyHostId 13 left over would turn the
        // later join into a box. The ids, the room and the seat are therefore set again for each
        // case.
        ResetState();
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 11;
        korvath::Catalog().CurRoom = room_;
        korvath::ShellMain().MyInfo.playerinfo.seat = 7;
        // The list belongs to the fixture and keeps its rows between cases; without this, host 12
        // would be listed once more for each case.
        hostList_.Clear();
        Host12().hostFlags = 0;
        panel_.AddHostToList(0);
        SelectHost(0);
        socket_->sent.clear();
        boxes_.clear();
        hostTeamShown_ = 0;
        c.arrange();
        panel_.hostList_ItemDblClick();
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(hostTeamShown_, c.hostTeamShown);
        // An ASSERT, because the checks below index boxes_[0], which must exist.
        ASSERT_EQ(boxes_.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes_[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(boxes_[0].mmType, 101);
            EXPECT_EQ(boxes_[0].sType, 2);
        }
    }
    EXPECT_EQ(boxes_[0].Tag, "inputPsw") << "the last case with a box is the locked host";
}

// The box carries the host's id and name in amsg, joined by a semicolon, and no join goes out at
// the time of the click.
TEST_F(HostListPanelTest, ALockedHostAsksForThePassword) {
    Host12();
    panel_.AddHostToList(0);
    SelectHost(0);
    panel_.hostList_ItemDblClick();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Tag, "inputPsw");
    EXPECT_EQ(boxes_[0].amsg, "12;abc");
    EXPECT_TRUE(boxes_[0].flgtxt);
    EXPECT_TRUE(socket_->sent.isEmpty());
}

// Kind 0 goes to the live list and kind 1 to the recorded one; kind 5 is shown in neither.
TEST_F(HostListPanelTest, TabTwoAsksForTheVideoListAndListsLiveGamesOnly) {
    auto& videos = korvath::VideoInfos().VideoInfoList;
    videos.append({.videoId = 101, .kind = 0, .title = QStringLiteral("天灾对近卫"), .mapId = 1001, .shownNumber = 10, .beginTime = 1000, .endTime = 1000 + 3725});
    videos.append({.videoId = 102, .kind = 1, .title = QStringLiteral("录像"), .mapId = 1001, .shownNumber = 8, .beginTime = 0, .endTime = 59});
    videos.append({.videoId = 103, .kind = 5, .title = QStringLiteral("其他"), .mapId = 1001, .shownNumber = 2, .beginTime = 0, .endTime = 10});
    panel_.iBtnTab_Click(2);
    EXPECT_EQ(Sent(), (QList<std::pair<int, QByteArray>>{{57, Hex("07 00 0B 00 02")}}));
    // Keys are places in VideoInfoList counted from 1, not video ids: video 101 has key 1, video
    // 102 key 2.
    EXPECT_EQ(Keys(live_), QStringList{"1"});
    const auto row = live_.ListItem(0);
    EXPECT_EQ(row->SubItem(1)->text, QStringLiteral("天灾对近卫"));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the seconds are dropped.
    EXPECT_EQ(row->SubItem(3)->text, QStringLiteral("1小时2分钟"));
    EXPECT_EQ(row->SubItem(4)->text, QStringLiteral("双击观看"));
    EXPECT_EQ(panel_.tabTag, (std::array<QString, 4>{"", "", "2", ""}));
    EXPECT_EQ(panel_.tabPicture[2], 6);
    EXPECT_FALSE(panel_.hostListVisible);
    EXPECT_EQ(panel_.hostinfoVisible, (std::array<bool, 2>{true, false}));

    panel_.iBtnTab_Click(3);
    EXPECT_EQ(Keys(recorded_), QStringList{"2"});
    EXPECT_EQ(panel_.tabPicture[2], 5);
    EXPECT_EQ(socket_->sent.size(), 2) << "every click runs the tab's action";

    // With no videos left the list is emptied, not kept from the last showing, and the tips and
    // the refresh button take its place.
    korvath::VideoInfos() = {};
    panel_.ShowLuxiangList();
    EXPECT_EQ(recorded_.ListCount(), 0);
    EXPECT_TRUE(panel_.refVisible);
    EXPECT_TRUE(panel_.tipVisible[9] && panel_.tipVisible[12] && !panel_.tipVisible[0] && !panel_.tipVisible[5]);
}

TEST_F(HostListPanelTest, AGameCanBeWatchedFiveMinutesAfterItStarted) {
    korvath::VideoInfos().VideoInfoList.append({.videoId = 101, .kind = 0, .title = QStringLiteral("live"), .mapId = 1001, .shownNumber = 10, .beginTime = 0, .endTime = 0});
    std::vector<std::pair<int, int16_t>> started;
    korvath::VideoInfos().startVideo = [&started](int type, int16_t k) { started.emplace_back(type, k); };
    // The panel's time is 100000 plus the whole seconds of the clock. Were 0.999 s rounded up, the
    // time would be 100001, and the first case below, 300 seconds after the start, would count as
    // 301 and start the video.
    korvath::MyLogin().serverTime = 100000;
    korvath::MyLogin().tickBase = 0;
    clock_.SetTick(999);  // 0.999 s: the clock drops the fraction
    panel_.ShowZhiboList();
    live_.SetSelectItem(0);
    // The wait shown is 300 minus the seconds elapsed: 300 leaves 0:00 and is still refused, -60
    // (a start in the future) leaves 360, or 6:00, and 239 leaves 61, or 1:01.
    const std::pair<int32_t, const char*> cases[] = {
        {300, "为了保证游戏公平，比赛直播延时5分钟才能观看，还剩余0分钟0 秒"},
        {-60, "为了保证游戏公平，比赛直播延时5分钟才能观看，还剩余6分钟0 秒"},
        {239, "为了保证游戏公平，比赛直播延时5分钟才能观看，还剩余1分钟1 秒"},
    };
    for (const auto& [elapsed, text] : cases) {
        SCOPED_TRACE(elapsed);
        boxes_.clear();
        // Changes the record and not the row, which shows that the click reads the start time from
        // the table.
        korvath::VideoInfos().VideoInfoList.Write(1)->beginTime = 100000 - elapsed;
        panel_.Hostinfo_ItemDblClick(0);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QString::fromUtf8(text));
    }
    EXPECT_TRUE(started.empty());
    // 301 seconds is the first whole second at which the game may be watched, so the limit itself
    // is excluded.
    korvath::VideoInfos().VideoInfoList.Write(1)->beginTime = 100000 - 301;
    panel_.Hostinfo_ItemDblClick(0);
    EXPECT_EQ(started, (std::vector<std::pair<int, int16_t>>{{1, 1}}));
}

TEST_F(HostListPanelTest, TabZeroShowsTheHostTeamAndRefreshAsksAgain) {
    panel_.EnableHostTeamTab(true);
    panel_.iBtnTab_Click(1);
    panel_.iBtnTab_Click(0);
    EXPECT_EQ(hostTeamShown_, 1);
    // A tab's plain picture is twice its index plus 1, and the chosen tab's is one higher: tab 0
    // shows 2 instead of 1, while tabs 1 to 3 show 3, 5 and 7.
    EXPECT_EQ(panel_.tabPicture, (std::array<int, 4>{2, 3, 5, 7}));
    // The refresh sends the same request as a click on tab 2, although tab 0 was clicked last; it
    // is compared with the last frame, since earlier clicks may have sent their own.
    panel_.iBtnRef_Click();
    EXPECT_EQ(korvath::VideoInfos().VideoListRoomId, 11);
    EXPECT_EQ(korvath::VideoInfos().VideoListKind, 2);
    EXPECT_EQ(Sent().last(), (std::pair<int, QByteArray>{57, Hex("07 00 0B 00 02")}));
}

}  // namespace

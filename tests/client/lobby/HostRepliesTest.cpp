#include "RoomTrafficFixture.h"
#include "client/lobby/HostReplies.h"
#include "client/shellmain/UserConfig.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

using korvath::Hosts;
using korvath::Team;
using nettest::Hex;

class HostRepliesTest : public lobbytest::RoomTrafficTest {};

TEST_F(HostRepliesTest, PagesOfOneRoomAppendAndAnotherRoomReplaces) {
    korvath::RecMsg_63(Page(12, 0, {Host(1, "a"), Host(2, "b"), Host(3, "c")}));
    korvath::RecMsg_63(Page(12, 0, {Host(4, "d"), Host(5, "e")}));
    EXPECT_EQ(Hosts().HostNum, 5);
    EXPECT_EQ(Hosts().HostListRoomId, 12);
    EXPECT_EQ(Hosts().RoomHosts[3].hostId, 4);
    EXPECT_EQ(Hosts().RoomHosts[4].hostName, "e");
    EXPECT_EQ(Rows(hostList_), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(hostPanel_.tabEnabled[1]);

    korvath::RecMsg_63(Page(13, 0, {Host(9, "z")}));
    EXPECT_EQ(Hosts().HostNum, 1);
    EXPECT_EQ(Rows(hostList_), QStringList{"9"});

    korvath::RecMsg_63(Page(14, 0, {}));
    EXPECT_EQ(Hosts().HostNum, 0);
    EXPECT_EQ(Hosts().RoomHosts.size(), 1) << "one free slot";
    EXPECT_TRUE(Rows(hostList_).isEmpty());
}

TEST_F(HostRepliesTest, AnEntryIsReadWithItsNameAndAddressRules) {
    const struct {
        QStringList entry;
        const char* name;
        int32_t ip;
    } cases[] = {
        {Host(1, "x", "1", 1, "A", "B"), "A vs B", 1},
        {Host(1, "x", "1", 1, "A", ""), "x", 1},
        {Host(1, "x", "4294967295"), "x", -1},
        {Host(1, "x", "2147483647"), "x", 2147483647},
    };
    for (const auto& c : cases) {
        korvath::RecMsg_63(Page(12 + static_cast<int>(&c - cases), 0, {c.entry}));
        EXPECT_EQ(Hosts().RoomHosts[0].hostName, QString::fromUtf8(c.name)) << c.entry.join(',').toStdString();
        EXPECT_EQ(Hosts().RoomHosts[0].hostIp, c.ip) << c.entry.join(',').toStdString();
    }
}

TEST_F(HostRepliesTest, DeltasKeepTheTableOfTheRoomHeld) {
    korvath::RecMsg_63(Page(12, 0, {Host(1, "a"), Host(2, "b")}));
    korvath::RecMsg_64({"11", "1", "1", "1"});
    EXPECT_EQ(Hosts().RoomHosts[0].inUse, 1) << "another room deletes nothing";

    korvath::RecMsg_64({"12", "1", "1", "1"});
    EXPECT_EQ(Hosts().RoomHosts[0].inUse, 0);
    EXPECT_EQ(Rows(hostList_), QStringList{"2"});

    korvath::RecMsg_64(Page(12, 2, {Host(1, "a again")}));
    EXPECT_EQ(Hosts().RoomHosts[0].inUse, 1) << "an update revives a deleted host";
    EXPECT_EQ(Rows(hostList_), (QStringList{"2", "1"}));

    korvath::RecMsg_64(Page(12, 3, {Host(2, "intruder")}));
    EXPECT_EQ(Hosts().RoomHosts[1].hostName, "b") << "an id in use is not added again";
    EXPECT_EQ(Hosts().HostNum, 2);

    korvath::RecMsg_64(Page(12, 3, {Host(3, "c")}));
    EXPECT_EQ(Hosts().HostNum, 3);
    EXPECT_EQ(Rows(hostList_), (QStringList{"1", "2", "3"})) << "without a war team a new host rebuilds the list";
}

TEST_F(HostRepliesTest, ANewHostOfMyWarTeamMovesToTheTop) {
    room_->roomType = 1;
    korvath::RecMsg_63(Page(12, 0, {Host(1, "a"), Host(2, "b")}));
    korvath::MyWarTeam().TeamName = QStringLiteral("龙队");
    korvath::RecMsg_64(Page(12, 3, {Host(3, "x", "1", 1, "虎队", "龙队")}));
    EXPECT_EQ(Rows(hostList_), (QStringList{"3", "1", "2"}));
}

// Hosts 1 to 10 listed, host 5 leaves, host 12 comes into its slot. A new
// host whose side is the user's war team rebuilds the list in slot order,
// the war team's host first; any other is appended. Without a war team an
// empty side is a match: the list is rebuilt, and in a war-team room the
// first host with an empty side stands first.
TEST_F(HostRepliesTest, ANewHostRebuildsTheListInSlotOrderWhenItsSideIsTheUsersWarTeamEvenWithoutOne) {
    const struct {
        const char* name;
        int roomType;
        const char* warTeam;
        QStringList newHost;
        QStringList rows;
    } cases[] = {
        {"a war team, a host of none", 0, "龙队", Host(12, "new"), {"1", "2", "3", "4", "6", "7", "8", "9", "10", "12"}},
        {"no war team, a host with an empty side", 0, "", Host(12, "new", "1", 1, "虎队"),
         {"1", "2", "3", "4", "12", "6", "7", "8", "9", "10"}},
        {"no war team, a host of two war teams", 0, "", Host(12, "new", "1", 1, "虎队", "龙队"),
         {"1", "2", "3", "4", "6", "7", "8", "9", "10", "12"}},
        {"no war team in a war-team room, host 1 of two war teams", 1, "", Host(12, "new"),
         {"2", "1", "3", "4", "12", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room_->roomType = c.roomType;
        korvath::MyWarTeam().TeamName = QString::fromUtf8(c.warTeam);
        QList<QStringList> listed{Host(1, "a", "1", 1, "虎队", "豹队")};
        for (int id = 2; id <= 10; ++id) listed << Host(id, QStringLiteral("主机%1").arg(id));
        korvath::RecMsg_63(Page(20 + static_cast<int>(&c - cases), 0, listed));
        korvath::RecMsg_64({QString::number(20 + (&c - cases)), "1", "1", "5"});
        korvath::RecMsg_64(Page(20 + static_cast<int>(&c - cases), 3, {c.newHost}));
        EXPECT_EQ(Hosts().RoomHosts[4].hostId, 12);
        EXPECT_EQ(Rows(hostList_), c.rows);
    }

    // Host 12 appended while the user had a war team; he leaves it. A frame
    // of new hosts for another room, or of none, brings nothing and
    // rebuilds his list all the same.
    room_->roomType = 0;
    for (const int room : {30, 31}) {
        SCOPED_TRACE(room == 30 ? "another room's frame" : "a frame of no hosts");
        korvath::MyWarTeam().TeamName = QStringLiteral("龙队");
        korvath::RecMsg_63(Page(room, 0, {Host(1, "a"), Host(2, "b"), Host(3, "c")}));
        korvath::RecMsg_64({QString::number(room), "1", "1", "2"});
        korvath::RecMsg_64(Page(room, 3, {Host(12, "new")}));
        EXPECT_EQ(Rows(hostList_), (QStringList{"1", "3", "12"}));
        korvath::MyWarTeam().TeamName.clear();
        korvath::RecMsg_64(room == 30 ? Page(99, 3, {Host(13, "elsewhere")}) : Page(room, 3, {}));
        EXPECT_EQ(Hosts().HostNum, 3);
        EXPECT_EQ(Rows(hostList_), (QStringList{"1", "12", "3"}));
    }
}

// A host that comes after a war team's host put its row first is appended
// behind the rows that rebuild made, even in the slot a removed host left,
// and a removal takes only its own row, whenever the list is read.
TEST_F(HostRepliesTest, AHostAfterAWarTeamsHostIsAppendedBehindTheRowsTheRebuildMade) {
    room_->roomType = 1;
    korvath::MyWarTeam().TeamName = QStringLiteral("龙队");
    QList<QStringList> listed;
    for (int id = 1; id <= 10; ++id) listed << Host(id, QStringLiteral("主机%1").arg(id));
    korvath::RecMsg_63(Page(12, 0, listed));
    for (const bool readBetween : {true, false}) {
        SCOPED_TRACE(readBetween ? "read after every frame" : "read at the end");
        const auto frame = [&](const QStringList& fields) {
            korvath::RecMsg_64(fields);
            if (readBetween) Rows(hostList_);
        };
        frame(Page(12, 3, {Host(11, "war", "16777226", 1, "龙队", "虎队")}));
        if (readBetween) {
            EXPECT_EQ(Rows(hostList_), (QStringList{"11", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        }
        frame({"12", "1", "1", "5"});
        frame(Page(12, 3, {Host(12, "new")}));
        EXPECT_EQ(Hosts().RoomHosts[4].hostId, 12) << "host 12 took the slot host 5 left";
        EXPECT_EQ(Rows(hostList_), (QStringList{"11", "1", "2", "3", "4", "6", "7", "8", "9", "10", "12"}));
        // Host 12 leaves and host 5 comes back for the next round.
        korvath::RecMsg_64({"12", "1", "2", "11", "12"});
        korvath::RecMsg_64(Page(12, 3, {Host(5, "主机5")}));
    }
}

// Frames of new hosts of the user's war team each rebuild the list: the war
// team's host first, then every other listed host once, in slot order.
// Only the rows of the hosts the frames named, and of the host first before
// and after, are written; the rows of every other host stay as they were.
TEST_F(HostRepliesTest, WarTeamHostsArrivingWriteOnlyTheRowsTheyChange) {
    room_->roomType = 1;
    korvath::MyWarTeam().TeamName = QStringLiteral("龙队");
    const QString warTeam = korvath::MyWarTeam().TeamName;
    QList<QStringList> listed;
    for (int id = 1; id <= 40; ++id) listed << Host(id, QStringLiteral("主机%1").arg(id));
    korvath::RecMsg_63(Page(12, 0, listed));
    QHash<QString, korvath::ucList::Row> before;
    for (int r = 0; r < hostList_.ListCount(); ++r) before.insert(hostList_.ListItem(r)->Key, hostList_.ListItem(r));
    const auto warHost = [&](int id) { return Host(id, QStringLiteral("战%1").arg(id), "16777226", 1, {}, warTeam); };

    korvath::RecMsg_64(Page(12, 3, {warHost(41)}));
    korvath::RecMsg_64(Page(12, 3, {Host(42, "x", "16777226", 1, warTeam, "虎队")}));
    korvath::RecMsg_64({"12", "1", "1", "5"});
    korvath::RecMsg_64(Page(12, 2, {Host(7, "改名"), Host(9, "走了", "16777226", 3)}));
    korvath::RecMsg_64(Page(12, 3, {warHost(43)}));
    korvath::RecMsg_63(Page(12, 0, {Host(44, "next page")}));
    korvath::RecMsg_64(Page(12, 3, {Host(45, "y"), warHost(46)}));

    // Host 43 took the slot host 5 left: it is the first of the war team's.
    // Host 44, appended by its page, takes its slot's place at the rebuild after.
    const auto ids = [](int from, int to) {
        QStringList keys;
        for (int id = from; id <= to; ++id) keys << QString::number(id);
        return keys;
    };
    EXPECT_EQ(Rows(hostList_), QStringList{"43"} + ids(1, 4) + ids(6, 8) + ids(10, 42) + ids(44, 46));
    EXPECT_EQ(hostList_.KeyItem("7")->SubItem(1)->text, "改名");
    for (int r = 0; r < hostList_.ListCount(); ++r) {
        const korvath::ucList::Row row = hostList_.ListItem(r);
        if (row->Key != "7" && before.contains(row->Key)) {
            EXPECT_EQ(row, before.value(row->Key)) << row->Key.toStdString();
        }
    }

    // The war team's first host leaves after the last rebuild: its row goes,
    // and nothing else moves until a rebuild asks.
    korvath::RecMsg_64(Page(12, 3, {warHost(47)}));
    korvath::RecMsg_64({"12", "1", "1", "43"});
    EXPECT_EQ(Rows(hostList_), ids(1, 4) + ids(6, 8) + ids(10, 42) + ids(44, 47));
    // A frame naming a war-team host listed already adds nothing and
    // rebuilds: the next of the war team's hosts comes first.
    korvath::RecMsg_64(Page(12, 3, {warHost(47)}));
    EXPECT_EQ(Rows(hostList_), QStringList{"41"} + ids(1, 4) + ids(6, 8) + ids(10, 40) + ids(42, 42) + ids(44, 47));
}

TEST_F(HostRepliesTest, MyOwnHostActionsAreAnswered) {
    korvath::RecMsg_63(Page(12, 0, {}));
    korvath::RecMsg_65(QStringList{"1"} + Host(40000, "我的主机"));
    EXPECT_EQ(Hosts().MyHostId, 40000) << "ids keep their unsigned value";
    EXPECT_EQ(Hosts().MyHostRole, 1);
    EXPECT_EQ(Rows(hostList_), QStringList{"40000"});

    korvath::RecMsg_66(QStringList{"1"} + Host(40000, "改名"));
    EXPECT_EQ(Hosts().RoomHosts[0].hostName, "改名");
    EXPECT_EQ(Hosts().RoomHosts[0].inUse, 1);

    korvath::GameStart().flgBeginGame = true;
    korvath::RecMsg_67({"1", "2", "40000", "我的主机"});
    EXPECT_EQ(Hosts().MyHostId, 0);
    EXPECT_EQ(Hosts().MyHostRole, 1) << "the role stays";
    EXPECT_FALSE(korvath::GameStart().flgBeginGame);
    korvath::RecMsg_67({"1", "1", "7", "别人的"});
    EXPECT_EQ(Hosts().MyHostId, 7);
    EXPECT_EQ(calls_.count("action bar"), 3);

    for (const QStringList& refusal : {QStringList{"2", "主机名重复"}, QStringList{"2", "主机名重复"}}) {
        korvath::RecMsg_65(refusal);
        korvath::RecMsg_66(refusal);
    }
    korvath::RecMsg_67({"2", "1", "主机已满"});
    ASSERT_EQ(boxes_.size(), 5u);
    EXPECT_EQ(boxes_.back().text, "主机已满");
    EXPECT_EQ(boxes_.back().mmType, 101);
    EXPECT_EQ(boxes_.back().sType, 2);
}

TEST_F(HostRepliesTest, ASeatChangeMovesTheSlotAndRepaintsBoth) {
    korvath::TeamSlot& mine = Team().TeamSlots[2];
    mine = {.index = 2, .seat = 7, .state = 3, .number = 55, .nickName = QStringLiteral("我自己"), .flag = 1, .role = 2,
            .inUse = true};
    Team().TeamKind = 4;
    Team().MySlot = 2;
    korvath::RecMsg_68({"1", "0", "2", "7"});
    EXPECT_EQ(Team().MySlot, 7);
    EXPECT_EQ(Team().TeamSlots[7].nickName, "我自己");
    EXPECT_EQ(Team().TeamSlots[7].index, 7);
    const korvath::TeamSlot& left = Team().TeamSlots[2];
    EXPECT_EQ(std::tie(left.state, left.seat, left.flag, left.role), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(calls_, (QStringList{"paint 7", "paint 2"}));

    calls_.clear();
    korvath::RecMsg_68({"1", "0", "7", "11"});
    EXPECT_EQ(Team().MySlot, 7) << "slot 11 moves nothing";
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_TRUE(log_.join('\n').contains("RecMsg_68")) << log_.join('\n').toStdString();
}

TEST_F(HostRepliesTest, SlotStatesStartTheGameAsTheHostSays) {
    struct Case {
        const char* name;
        QStringList msg;
        bool pathOk;
        uint8_t myHostState;
        QStringList calls;
        bool begun;
    };
    const Case cases[] = {
        {"owner ready", {"1", "0", "3"}, true, 1, {"paint 0", "start 1 0", "action bar"}, true},
        {"owner ready, no path", {"1", "0", "3"}, false, 1, {"paint 0", "action bar"}, true},
        {"owner not ready", {"1", "0", "2"}, true, 2, {"paint 0", "action bar"}, false},
        {"another slot, host starting", {"1", "3", "3"}, true, 2, {"paint 3", "start 1 0", "action bar"}, true},
        {"another slot, host waiting", {"1", "3", "3"}, true, 1, {"paint 3", "action bar"}, true},
        {"slot 11, host starting", {"1", "11", "3"}, true, 2, {"start 1 0", "action bar"}, true},
    };
    for (const Case& c : cases) {
        calls_.clear();
        Team() = {};
        Team().TeamKind = 4;
        Team().TeamSlots[0].role = 1;
        korvath::GameStart().flgBeginGame = true;
        korvath::GameFileChecks().checkGamePath = [&c](int32_t) { return c.pathOk; };
        PutHost(0, 5, QStringLiteral("h"), c.myHostState);
        Hosts().MyHostId = 5;
        korvath::RecMsg_69(c.msg);
        EXPECT_EQ(calls_, c.calls) << c.name;
        EXPECT_EQ(korvath::GameStart().flgBeginGame, c.begun) << c.name;
    }
    korvath::RecMsg_69({"3", "都准备好了吗？"});
    EXPECT_EQ(boxes_.back().Tag, "frmHostTeam");
    EXPECT_EQ(boxes_.back().text, "都准备好了吗？");
}

// While the user's host plays, every ready change runs the start sequence,
// whose start brings the running War3 to the front. War3's program configured
// in another letter case than its file passes the path check each time
// rather than opening the path window.
TEST_F(HostRepliesTest, ReadyChangesWhileMyHostPlaysReachTheStartWhateverTheProgramsLetterCase) {
    QTemporaryDir war3;
    ASSERT_TRUE(QFile(war3.filePath(QStringLiteral("War3.exe"))).open(QIODevice::WriteOnly));
    korvath::Catalog().GameList.Write(1)->ex = QStringLiteral("War3.exe");
    korvath::UserConfig() = {};
    korvath::UserConfig().GameCfgList.append(
        korvath::GameCfg{1, QStringLiteral("War3.exe"), war3.filePath(QStringLiteral("war3.exe")), QString()});
    korvath::GameFileChecks().checkGamePath = nullptr;
    Team().TeamSlots[0].role = 1;
    PutHost(0, 5, QStringLiteral("h"), 2);
    Hosts().MyHostId = 5;
    for (const char* state : {"3", "2", "3"}) {
        calls_.clear();
        korvath::RecMsg_69({"1", "4", state});
        EXPECT_EQ(calls_, (QStringList{"paint 4", "start 1 0", "action bar"})) << state;
    }
    EXPECT_TRUE(log_.filter(QStringLiteral("frmsetpath")).isEmpty()) << log_.join('\n').toStdString();
    korvath::UserConfig() = {};
}

TEST_F(HostRepliesTest, MyHostStartingWithMySlotReadyStartsOnlyInAWarTeamRoom) {
    for (uint8_t roomType : {1, 0}) {
        calls_.clear();
        room_->roomType = roomType;
        korvath::RecMsg_63(Page(20 + roomType, 0, {Host(5, "h")}));
        Hosts().MyHostId = 5;
        Hosts().MyHostRole = 1;
        Team().MySlot = 3;
        Team().TeamSlots[3].state = 3;
        korvath::RecMsg_64(Page(20 + roomType, 2, {Host(5, "h", "1", 2)}));
        EXPECT_EQ(calls_.contains("start 1 0"), roomType == 1) << int{roomType};
    }
}

TEST_F(HostRepliesTest, BadMessagesChangeNothingAndAreLogged) {
    korvath::RecMsg_64(Page(12, 2, {Host(1, "before any list")}));
    EXPECT_EQ(Hosts().HostNum, 0);
    korvath::RecMsg_63(Page(12, 0, {Host(1, "a")}));

    QStringList short63 = Page(12, 0, {Host(2, "b")});
    short63[2] = QStringLiteral("5");
    korvath::RecMsg_63(short63);
    QStringList short64 = Page(12, 1, {});
    short64[2] = QStringLiteral("3");
    korvath::RecMsg_64(short64);
    EXPECT_EQ(Hosts().HostNum, 1);
    EXPECT_EQ(Hosts().RoomHosts[0].inUse, 1);
    EXPECT_EQ(log_.filter("announced").size(), 2) << log_.join('\n').toStdString();

    Hosts().HostNum = 32767;
    Hosts().RoomHosts.resize(32767);
    korvath::RecMsg_63(Page(12, 0, {Host(3, "one too many")}));
    EXPECT_EQ(Hosts().HostNum, 32767);
    EXPECT_TRUE(log_.last().contains("32767")) << log_.last().toStdString();
}

TEST_F(HostRepliesTest, EnteringAResetsTheTableAndAsksForTheLists) {
    PutHost(0, 5, QStringLiteral("old"));
    Hosts().MyHostId = 5;
    room_->bAutoHost = 1;
    korvath::ResetRoomOnEnter();
    EXPECT_EQ(Hosts().HostNum, 0);
    EXPECT_EQ(Hosts().MyHostId, 0);
    EXPECT_FALSE(hostPanel_.tabEnabled[0]);
    EXPECT_EQ(calls_, (QStringList{"room page", "action bar"}));
    EXPECT_EQ(korvath::VideoInfos().VideoListRoomId, 11);
    ASSERT_EQ(Sent().size(), 2);
    EXPECT_EQ(Sent()[0], std::make_pair(63, Hex("07 00 0B 00 00")));
    EXPECT_EQ(Sent()[1], std::make_pair(57, Hex("07 00 0B 00 02")));

    socket_->sent.clear();
    room_->bAutoTeam = 1;
    korvath::ResetRoomOnEnter();
    ASSERT_EQ(Sent().size(), 1);
    EXPECT_EQ(Sent()[0].first, 57);
}

}  // namespace

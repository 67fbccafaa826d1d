#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/app/RoomReplies.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "client/ui/ucList.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvath::test {
namespace {

// The room entry fixture with the room page's panels on real lists, the
// game-start windows and the chat timer recorded, a saved user, and the
// user's data folder in a temporary folder.
class RoomRepliesTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        platform::SetUserDataFolder(userData_.path());
        PlayerLists() = {};
        RoomChatLines() = {};
        SysMsgList() = {};
        PendingInvite() = {};
        UserConfig().UserCfgList.append(UserCfg{});
        UserConfig().CurUserCfgIdx = 1;
        hostPanel_.initFrame();
        playerPanel_.initFrame();
        RoomPageCalls page;
        page.hostList = [this] { return &hostPanel_; };
        page.roomPlayer = [this] { return &playerPanel_; };
        page.showRoomPage = [this] { calls_ << QStringLiteral("room page"); };
        InstallRoomPageCalls(std::move(page));
        GameStartCalls game;
        game.showEnterOrStart = [] {};
        game.raiseMainWindow = [this] { calls_ << QStringLiteral("main window up"); };
        InstallGameStartCalls(std::move(game));
        GameStart().war3Foreground = [this] { return war3InFront_; };
        RoomChatLines().startChatBuffer = [this] { calls_ << QStringLiteral("chat timer"); };
        SetLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        InstallRoomPageCalls({});
        InstallGameStartCalls({});
        PlayerLists() = {};
        RoomChatLines() = {};
        SysMsgList() = {};
        PendingInvite() = {};
        UserConfig() = {};
        platform::SetUserDataFolder(QString());
        RoomEntryFixture::TearDown();
    }

    // Sets the entry up for a room of game 1 on a connected game link.
    void Entering(int16_t roomId) {
        Catalog().EnterGameId = 1;
        Catalog().EnterRoomId = roomId;
        Catalog().EnterRoom = FindGameRoom(1, roomId);
        Catalog().EnterRoomState = 3;
        box_.visible = true;
        GameSocket().SetState(7);
    }
    static QStringList Entered() {
        return {"0", "测试员一号", "127.0.0.1", "47138", "10.1.2.3", "9"};
    }
    // The types the game link sent, in order.
    QList<int> SentTypes() {
        QList<int> types;
        for (const QByteArray& frame : GameSocket().sent) types << static_cast<uint8_t>(frame[4]);
        return types;
    }
    QStringList Rows(ucList& list) const {
        QStringList keys;
        for (int r = 0; r < list.ListCount(); ++r) keys << list.ListItem(r)->Key;
        return keys;
    }
    // Fields of a type 5 page: total, two unused, the count and the players.
    static QStringList Players(int total, const QList<std::pair<const char*, int>>& players) {
        QStringList fields{QString::number(total), "0", "0", QString::number(players.size())};
        for (const auto& [name, seat] : players)
            fields << QString::number(seat) << "0" << "0" << "0" << "0" << QString::fromUtf8(name) << "1";
        return fields;
    }

    QTemporaryDir userData_;
    ucList hostList_, live_, recorded_;
    HostListPanel hostPanel_{hostList_, live_, recorded_};
    std::array<ucList, 3> playerLists_;
    RoomPlayerPanel playerPanel_{{&playerLists_[0], &playerLists_[1], &playerLists_[2]}};
    bool war3InFront_ = false;
    QStringList log_;
};

TEST_F(RoomRepliesTest, EnteringAnAutoHostRoomWritesTheFileAndAsksForTheLists) {
    ShellMain().MyInfo.userId = 123456;
    PendingInvite() = {77, 1, 10};
    Entering(10);
    RecMsg_2(Entered());
    QFile file(userData_.filePath("RoomConfig.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("127.0.0.1\r\n8888\r\n10.1.2.3\r\n123456\r\n"));
    EXPECT_EQ(box_.shut, 1);
    EXPECT_EQ(SentTypes(), (QList<int>{63, 57, 50, 46}));
    EXPECT_EQ(SentBodies(GameSocket(), 63), QList<QByteArray>{QByteArray::fromHex("09000a0000")});
    EXPECT_EQ(SentBodies(GameSocket(), 50), QList<QByteArray>{QByteArray::fromHex("090001000000")});
    EXPECT_EQ(SentBodies(GameSocket(), 46), QList<QByteArray>{QByteArray::fromHex("0900024d000000")});
    EXPECT_EQ(PendingInvite().PendingInviteCode, 0u);
    EXPECT_EQ(calls_, (QStringList{"room page", "voice 2"}));
    EXPECT_EQ(ShellMain().MyInfo.playerinfo.seat, 9);
    EXPECT_EQ(UserConfig().CurrentUser()->lastroom, "Game1");
}

TEST_F(RoomRepliesTest, EachRoomKindOpensItsPageAndAsksForItsLists) {
    const struct {
        int16_t room;
        QList<int> sent;
        QStringList calls;
        const char* lastroom;
    } cases[] = {
        {521, {57, 50}, {"room page", "voice 2"}, "Game1_R5_R52"},
        {1, {57, 50}, {"room page", "voice 2"}, "Game1"},
        {7, {57, 50}, {"room page 4", "voice 2"}, "Game1"},
        {8, {50}, {"voice 2"}, "Game1"},
    };
    for (const auto& c : cases) {
        calls_.clear();
        GameSocket().sent.clear();
        PendingInvite() = {77, 1, 10};
        Entering(c.room);
        RecMsg_2(Entered());
        EXPECT_EQ(SentTypes(), c.sent) << c.room;
        EXPECT_EQ(calls_, c.calls) << c.room;
        EXPECT_EQ(Catalog().CurRoomId, c.room);
        EXPECT_EQ(UserConfig().CurrentUser()->lastroom, QString::fromUtf8(c.lastroom)) << c.room;
        EXPECT_EQ(PendingInvite().PendingInviteCode, 0u) << "another room's invitation is forgotten";
    }
}

TEST_F(RoomRepliesTest, ARepliesWithoutAnEntryChangeNeitherUserNorRoom) {
    EnterDirectly(1);
    Catalog().EnterGameId = 0;
    GameSocket().SetState(7);
    RecMsg_2(Entered());
    EXPECT_EQ(Catalog().CurRoomId, 1);
    EXPECT_EQ(ShellMain().MyInfo.playerinfo.seat, 7);
    EXPECT_FALSE(QFile::exists(userData_.filePath("RoomConfig.dat")));
    EXPECT_TRUE(SentTypes().isEmpty());
    EXPECT_EQ(calls_, QStringList{"voice 2"});
}

TEST_F(RoomRepliesTest, PlayerPagesArrivalsAndLeaves) {
    RecMsg_5(Players(3, {{"一号", 1}, {"二号", 2}}));
    RecMsg_5(Players(3, {{"三号", 3}}));
    EXPECT_EQ(Rows(playerLists_[0]), (QStringList{"一号", "二号", "三号"}));
    EXPECT_TRUE(RoomChatLines().Empty()) << "a listing makes no chat line";

    RecMsg_5(Players(2, {{"四号", 4}}));
    EXPECT_EQ(Rows(playerLists_[0]), QStringList{"四号"}) << "a new total starts afresh";

    RecMsg_7({"1", "5", "0", "0", "0", "0", "五号"});
    RecMsg_7({"1", "5", "0", "3", "0", "0", "五号"});
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayers(2)->level, 3);
    RecMsg_7({"0", "4"});
    RecMsg_7({"0", "4"});
    RecMsg_7({"0", "999"});
    EXPECT_EQ(Rows(playerLists_[0]), QStringList{"五号"});
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayers(1)->name, "");
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerCount, 1);
    EXPECT_EQ(RoomChatLines().Read(), (QStringList{"7", "", "五号 进入了房间！"}));
    EXPECT_EQ(RoomChatLines().Read(), (QStringList{"7", "", "四号 离开了房间！"}));
    EXPECT_TRUE(RoomChatLines().Empty());
    EXPECT_EQ(log_.filter("no player holds").size(), 2);
}

TEST_F(RoomRepliesTest, PagesThatAnnounceMorePlayersThanTheyHoldAreDropped) {
    QStringList page = Players(3, {{"一号", 1}});
    page[3] = QStringLiteral("2");
    RecMsg_5(page);
    RecMsg_7({"1", "5"});
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerNum(), 0);
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerTotal, 0);
    EXPECT_EQ(log_.size(), 2);
}

TEST_F(RoomRepliesTest, ChatKindsAndTheRing) {
    RecMsg_6({"6", "", "游戏开始了"});
    EXPECT_TRUE(RoomChatLines().Empty());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].mmType, 100);
    EXPECT_EQ(calls_, QStringList{"main window up"});
    war3InFront_ = true;
    RecMsg_6({"6", "", "又开始了"});
    EXPECT_EQ(boxes_.size(), 1) << "dropped while War3 is in front";

    calls_.clear();
    RecMsg_6({"5", "", "系统维护"});
    RecMsg_6({"3", "张三", "你好"});
    EXPECT_EQ(calls_, QStringList{"chat timer"}) << "woken only when the ring was empty";
    EXPECT_EQ(SysMsgList().count, 1);
    EXPECT_EQ(SysMsgList().Entry(1)->text, "系统维护");

    RoomChatLines() = {};
    for (int i = 1; i <= 500; ++i) RecMsg_6({"3", "n", QString::number(i)});
    EXPECT_EQ(RoomChatLines().RoomChatRing[499].value(2), "500");
    RecMsg_6({"3", "n", "501"});
    EXPECT_EQ(RoomChatLines().RoomChatRing[0].value(2), "501");
    for (int i = 502; i <= 2000; ++i) RecMsg_6({"5", "n", QString::number(i)});
    EXPECT_EQ(RoomChatLines().Read().value(2), "1502") << "the oldest are dropped; 499 wait";
    EXPECT_EQ(SysMsgList().count, 1 + 1499);
}

}  // namespace
}  // namespace korvath::test

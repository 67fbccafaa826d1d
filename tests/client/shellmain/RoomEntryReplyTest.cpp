#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameStartCalls.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/shellmain/RoomEntryReply.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "client/ui/ucList.h"
#include "client/video/LeadPageCalls.h"
#include "client/video/VideoInfos.h"
#include "platform/paths/ProgramPaths.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace korvath::test {
namespace {

// The room entry fixture with the room page's host list on a real list, a
// saved user, and the user's data folder in a temporary folder.
class RoomEntryReplyTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        platform::SetUserDataFolder(userData_.path());
        PendingInvite() = {};
        VideoInfos() = {};
        UserConfig().UserCfgList.append(UserCfg{});
        UserConfig().CurUserCfgIdx = 1;
        hostPanel_.initFrame();
        RoomPageCalls page;
        page.hostList = [this] { return &hostPanel_; };
        page.showRoomPage = [this] { calls_ << QStringLiteral("room page"); };
        InstallRoomPageCalls(std::move(page));
        GameStartCalls game;
        game.showEnterOrStart = [] {};
        InstallGameStartCalls(std::move(game));
    }
    void TearDown() override {
        InstallRoomPageCalls({});
        InstallGameStartCalls({});
        InstallLeadPageCalls({});
        PendingInvite() = {};
        VideoInfos() = {};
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

    QTemporaryDir userData_;
    ucList hostList_, live_, recorded_;
    HostListPanel hostPanel_{hostList_, live_, recorded_};
};

TEST_F(RoomEntryReplyTest, EnteringAnAutoHostRoomWritesTheFileAndAsksForTheLists) {
    ShellMain().MyInfo.userId = 123456;
    PendingInvite() = {77, 1, 10};
    InstallLeadPageCalls({[] { return true; }, [this] { calls_ << QStringLiteral("lead page shut"); }});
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
    EXPECT_EQ(calls_, (QStringList{"lead page shut", "room page", "voice 2"}));
    EXPECT_EQ(ShellMain().MyInfo.playerinfo.seat, 9);
    EXPECT_EQ(UserConfig().CurrentUser()->lastroom, "Game1");
}

TEST_F(RoomEntryReplyTest, EachRoomKindOpensItsPageAndAsksForItsLists) {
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
        VideoInfos() = {};
        Entering(c.room);
        RecMsg_2(Entered());
        EXPECT_EQ(SentTypes(), c.sent) << c.room;
        EXPECT_EQ(calls_, c.calls) << c.room;
        EXPECT_EQ(Catalog().CurRoomId, c.room);
        EXPECT_EQ(UserConfig().CurrentUser()->lastroom, QString::fromUtf8(c.lastroom)) << c.room;
        EXPECT_EQ(PendingInvite().PendingInviteCode, 0u) << "another room's invitation is forgotten";
        // The video list's reply is taken for the room it was asked for.
        EXPECT_EQ(VideoInfos().VideoListRoomId, c.sent.contains(57) ? c.room : 0) << c.room;
        EXPECT_EQ(VideoInfos().VideoListKind, c.sent.contains(57) ? 2 : 0) << c.room;
    }
}

TEST_F(RoomEntryReplyTest, ARepliesWithoutAnEntryChangeNeitherUserNorRoom) {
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

}  // namespace
}  // namespace korvath::test

#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

namespace korvath::test {
namespace {

// The room entry fixture with the room page's panels on real lists, and the
// game-start windows and the chat timer recorded.
class RoomRepliesTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        PlayerLists() = {};
        RoomChatLines() = {};
        SysMsgList() = {};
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
        RoomEntryFixture::TearDown();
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

    ucList hostList_, live_, recorded_;
    HostListPanel hostPanel_{hostList_, live_, recorded_};
    std::array<ucList, 3> playerLists_;
    RoomPlayerPanel playerPanel_{{&playerLists_[0], &playerLists_[1], &playerLists_[2]}};
    bool war3InFront_ = false;
    QStringList log_;
};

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

// The chat server's friend messages: add-friend requests and results,
// deletions, online changes, following a friend and user searches.
#include "SocialFixture.h"

#include "client/catalog/cls_room.h"
#include "client/social/FriendReplies.h"

namespace socialtest {
namespace {

using korvath::FriendRoster;
using nettest::Hex;

class FriendRepliesTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        korvath::RegisterFriendReplies();
    }
    void TearDown() override {
        korvath::ClearMsgBoxActions();
        SocialTest::TearDown();
    }
};

TEST_F(FriendRepliesTest, AnAddFriendRequestAsksWithItsNoteAndTheAnswerGoesBack) {
    QObject page;
    korvath::ShellMain().CurPage = &page;
    korvath::RecMsg_103({"1", "888", "A", "  "});
    korvath::RecMsg_103({"1", "4294967295", "A", "hi"});
    korvath::RecMsg_103({"2", "888", "A", "hi"});
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("【A】邀请你加为好友！"));
    EXPECT_EQ(boxes_[1].text, QStringLiteral("【A】邀请你加为好友！\r验证信息：hi"));
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("allowaddfriend"));
    EXPECT_EQ(boxes_[0].amsg, QStringLiteral("888_A"));
    EXPECT_EQ(boxes_[0].frm.data(), &page);
    EXPECT_EQ(boxes_[0].Msg, (QStringList{"888", "A"}));

    korvath::RunMsgBoxAction({0, "allowaddfriend", "", boxes_[0].Msg.value(), 0, {}});
    korvath::RunMsgBoxAction({2, "allowaddfriend", "", boxes_[1].Msg.value(), 0, {}});
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], std::make_pair(104, Hex("89 13 00 00 78 03 00 00") + nettest::FixedText("A", 16) + Hex("01")));
    EXPECT_EQ(sent[1].second, Hex("89 13 00 00 FF FF FF FF") + nettest::FixedText("A", 16) + Hex("02"))
        << "the asker's id goes back as it came";
}

TEST_F(FriendRepliesTest, AddFriendResults) {
    struct Case {
        const char* what;
        std::optional<uint8_t> before;  // A's slot before, none: not listed
        QStringList reply;
        QStringList boxes;
        QList<QStringList> rows;
        uint8_t state;  // A's state after (0: no slot)
    };
    const Case cases[] = {
        {"1, live", 1, {"1", "888", "A", "a", "42"}, {}, {}, 2},
        {"1, deleted", 0, {"1", "888", "A", "a", "42"}, {"您已成功加A为好友!"}, {{"A", "42", "在线"}}, 2},
        {"1, new", std::nullopt, {"1", "888", "A", "a", "42"}, {"您已成功加A为好友!"}, {{"A", "42", "在线"}}, 2},
        {"5, new", std::nullopt, {"5", "888", "A"}, {"您已成功加A为好友!"}, {{"A", "0", "在线"}}, 2},
        {"2", std::nullopt, {"2", "888", "A"}, {"A拒绝了您加为好友的请求！"}, {}, 0},
        {"3", std::nullopt, {"3", "888", "A"}, {"您的好友已达上限！"}, {}, 0},
        {"4", std::nullopt, {"4", "888", "A"}, {"A不在线！"}, {}, 0},
        {"9", std::nullopt, {"9", "888", "A"}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        FriendRoster() = {};
        list_.Clear();
        boxes_.clear();
        if (c.before) FriendRoster().FriendList.append(Friend(*c.before, "A", 0, 7));
        korvath::RecMsg_104(c.reply);
        korvath::RecMsg_104(c.reply);  // a repeated datagram adds nothing
        EXPECT_EQ(BoxTexts().mid(0, c.boxes.size()), c.boxes) << c.what;
        EXPECT_EQ(Rows(), c.rows) << c.what;
        const korvath::FriendInfo* slot = FriendRoster().FriendList.at(korvath::FindFriendSlot("A"));
        EXPECT_EQ(slot ? slot->State : 0, c.state) << c.what;
        EXPECT_LE(FriendRoster().FriendCount(), 1) << c.what;
        EXPECT_FALSE(panel_.lbNum().isEmpty()) << c.what;
    }
    EXPECT_EQ(FriendRoster().FriendCount(), 0);
}

TEST_F(FriendRepliesTest, ALiveFriendAddedAgainTakesTheNewIdWithoutARow) {
    FriendRoster().FriendList.append(Friend(1, "A", 0, 7));
    korvath::RecMsg_104({"1", "888", "A", "a", "42"});
    EXPECT_EQ(FriendRoster().FriendList.at(1)->ChatId, 888);
    EXPECT_EQ(FriendRoster().FriendList.at(1)->UserNo, 42);
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(1/1)"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FriendRepliesTest, ADeletionEmptiesTheSlotAndLaterStateChangesLeaveItDeleted) {
    FriendRoster().FriendList.append(Friend(2, "A", 888, 7));
    FriendRoster().FriendList.append(Friend(1, "B", 0, 8));
    panel_.AddFriendToList();
    korvath::RecMsg_105({"1", "nobody"});
    korvath::RecMsg_105({"0", "A"});
    EXPECT_TRUE(boxes_.empty());
    korvath::RecMsg_105({"1", "A"});
    EXPECT_EQ(BoxTexts(), QStringList{"删除好友成功"});
    EXPECT_EQ(FriendRoster().FriendList.at(1)->State, 0);
    EXPECT_EQ(FriendRoster().FriendList.at(1)->NickName, QStringLiteral("A"));
    EXPECT_EQ(Rows(), (QList<QStringList>{{"B", "8", "离线"}}));
    korvath::RecMsg_107({"1", "999", "A"});
    EXPECT_EQ(FriendRoster().FriendList.at(1)->State, 0);
    EXPECT_EQ(Rows().size(), 1);
}

TEST_F(FriendRepliesTest, StateChangesRewriteTheRowAndTheLastOneWins) {
    FriendRoster().FriendList.append(Friend(1, "B", 0, 8));
    panel_.AddFriendToList();
    korvath::RecMsg_107({"1", "777", "B"});
    EXPECT_EQ(Rows(), (QList<QStringList>{{"B", "8", "在线"}}));
    EXPECT_EQ(FriendRoster().FriendList.at(1)->ChatId, 777);
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(1/1)"));
    // The same state again, from a new chat login: the row and the counter
    // stay, the chat id is the new one.
    korvath::RecMsg_107({"1", "778", "B"});
    EXPECT_EQ(FriendRoster().FriendList.at(1)->ChatId, 778);
    EXPECT_EQ(Rows(), (QList<QStringList>{{"B", "8", "在线"}}));
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(1/1)"));
    // Two changes arriving swapped: the one that comes last holds.
    korvath::RecMsg_107({"2", "777", "B"});
    korvath::RecMsg_107({"1", "777", "B"});
    EXPECT_EQ(Rows(), (QList<QStringList>{{"B", "8", "在线"}}));
    korvath::RecMsg_107({"2", "0", "B"});
    EXPECT_EQ(Rows(), (QList<QStringList>{{"B", "8", "离线"}}));
    EXPECT_EQ(list_.ListItem(0)->SubItem(0)->ForeColor, korvath::FriendPanel::kOffline);
    korvath::RecMsg_107({"1", "1"});
    korvath::RecMsg_107({"1", "1", "nobody"});
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(0/1)"));
}

TEST_F(FriendRepliesTest, FollowingAFriendNamesHisRoom) {
    auto room = std::make_shared<korvath::cls_room>();
    room->roomid = 1;
    room->roomName = QStringLiteral("新手区");
    korvath::GameInfo game;
    game.id = 1;
    game.rooms.append(room);
    game.roomCount = 1;
    korvath::Catalog().GameList.append(game);
    korvath::Catalog().CurGameId = 1;
    korvath::Catalog().CurRoomId = 11;
    const struct {
        QStringList reply;
        QString box;  // empty: none
    } cases[] = {
        {{"0", "A", "1", "1", "1"}, "好友不在线，不能追踪！"},
        {{"1", "A", "1", "1", "0"}, "您的好友不在游戏房间！"},
        {{"1", "A", "1", "1", "11"}, "您与好友 A 在同一个房间!"},
        {{"1", "A", "1", "1", "99"}, ""},
        {{"1", "A", "1", "2", "1"}, "您的好友 A 在房间 新手区 确定跟随好友进入房间吗？"},
        {{"1", "A", "1"}, ""},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        korvath::RecMsg_108(c.reply);
        EXPECT_EQ(BoxTexts(), c.box.isEmpty() ? QStringList{} : QStringList{c.box}) << c.reply.join(',').toStdString();
    }
    korvath::RecMsg_108({"1", "A", "1", "2", "1"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("followFriend"));
    EXPECT_EQ(boxes_[0].Msg, (QStringList{"A", "1", "2", "1"}));
}

TEST_F(FriendRepliesTest, SearchResultsOpenTheWizardOrShowTheServersText) {
    korvath::RecMsg_109({"1", "x", "贵宾玩家二", "880002", "0", "7"});
    EXPECT_EQ(search_.shown, (QList<std::pair<int, bool>>{{2, false}}));
    EXPECT_EQ(search_.lblInfo[0], QStringLiteral("贵宾玩家二"));
    EXPECT_EQ(search_.lblInfo[1], QStringLiteral("880002"));
    EXPECT_EQ(search_.lblInfo[2], QStringLiteral("7"));
    EXPECT_EQ(search_.lblInfo[3], QStringLiteral("离线"));
    korvath::RecMsg_109({"3", "x", "B", "1", "1", "0"});
    EXPECT_EQ(search_.shown.last(), std::make_pair(2, true));
    EXPECT_EQ(search_.lblInfo[3], QStringLiteral("在线"));
    korvath::RecMsg_109({"2", "查无此人"});
    korvath::RecMsg_109({"4", "<b>不能邀请</b>"});
    korvath::RecMsg_109({"7", "x"});
    EXPECT_EQ(BoxTexts(), (QStringList{"查无此人", "<b>不能邀请</b>"}));
    EXPECT_EQ(search_.shown.size(), 2);
}

}  // namespace
}  // namespace socialtest

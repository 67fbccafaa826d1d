// The friend list: the chat login's friends, the rows and the counter, the
// nickname search and the double-click.
#include "SocialFixture.h"

#include "client/social/chatloginapi/ChatLogin.h"

#include <random>

namespace socialtest {
namespace {

using nettest::Hex;
using korvath::FriendRoster;

const QString kOnline = QStringLiteral("在线");
const QString kOffline = QStringLiteral("离线");

QStringList LoginReply(const QList<QStringList>& friends, int count = -1) {
    QStringList fields{"1", "5001", QString::number(count < 0 ? friends.size() : count)};
    for (const QStringList& f : friends) fields += f;
    return fields;
}

class FriendListTest : public SocialTest {};

TEST_F(FriendListTest, AChatLoginListsOnlineFriendsFirstCountsThemAndAsksForTeamAndBlacklist) {
    korvath::ShellMain().MyInfo.chatId = 0;
    korvath::RecMsg_101(LoginReply({{"0", "离线甲", "a1", "11"},
                                    {"7001", "在线甲", "b1", "12"},
                                    {"4294967295", "在线乙", "b2", "13"},
                                    {"0", "十六字节的名字啊", "c1", "14"},
                                    {"7003", "Online3", "b3", "15"}}));
    EXPECT_EQ(korvath::ShellMain().MyInfo.chatId, 5001);
    ASSERT_EQ(FriendRoster().FriendCount(), 5);
    EXPECT_EQ(FriendRoster().FriendList.at(3)->ChatId, -1) << "the id keeps its four bytes";
    EXPECT_EQ(FriendRoster().FriendList.at(1)->State, 1);
    EXPECT_EQ(FriendRoster().FriendList.at(2)->State, 2);
    EXPECT_EQ(FriendRoster().FriendList.at(2)->UserName, QStringLiteral("b1"));
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(3/5)"));
    const QList<QStringList> rows = Rows();
    ASSERT_EQ(rows.size(), 5);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(rows[r][2], r < 3 ? kOnline : kOffline) << r;
        EXPECT_EQ(list_.ListItem(r)->SubItem(0)->ForeColor, r < 3 ? 0xB0CA35u : 0x646464u) << r;
    }
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], std::make_pair(111, Hex("89 13 00 00")));
    EXPECT_EQ(sent[1], std::make_pair(120, Hex("89 13 00 00")));
}

TEST_F(FriendListTest, ARepeatedLoginReplacesTheListAndOneWithoutFriendsEmptiesIt) {
    korvath::RecMsg_101(LoginReply({{"7001", "甲", "", "1"}, {"0", "乙", "", "2"}}));
    FriendRoster().FriendList.Write(1)->State = 0;
    korvath::RecMsg_101(LoginReply({{"0", "乙", "", "2"}}));
    ASSERT_EQ(FriendRoster().FriendCount(), 1) << "the deleted slot is gone";
    EXPECT_EQ(Rows(), (QList<QStringList>{{"乙", "2", kOffline}}));
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(0/1)"));

    korvath::RecMsg_101(LoginReply({}));
    EXPECT_EQ(FriendRoster().FriendCount(), 0);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(0/0)"));
}

TEST_F(FriendListTest, ALoginRefusedOrShortOfItsFriendsChangesNothing) {
    korvath::RecMsg_101(LoginReply({{"7001", "甲", "", "1"}}));
    Sent();
    const struct {
        QStringList reply;
        const char* why;
    } cases[] = {
        {{"0"}, "result 0"},
        {{"1", "5002", "2", "7002", "乙", "", "2"}, "count above its entries"},
        {{"1", "5002", "-1"}, "negative count"},
        {{"1", "abc", "0"}, "no chat id"},
        {{"1", "5002"}, "no count"},
    };
    for (const auto& c : cases) {
        korvath::RecMsg_101(c.reply);
        EXPECT_EQ(korvath::ShellMain().MyInfo.chatId, 5001) << c.why;
        EXPECT_EQ(FriendRoster().FriendCount(), 1) << c.why;
        EXPECT_EQ(Rows().size(), 1) << c.why;
        EXPECT_TRUE(Sent().isEmpty()) << c.why;
    }
}

TEST_F(FriendListTest, ADeletedFriendHasNoRowIsNotCountedAndIsNotFound) {
    FriendRoster().FriendList.append(Friend(0, "甲", 1));
    FriendRoster().FriendList.append(Friend(2, "甲", 2));
    FriendRoster().FriendList.append(Friend(1, "乙"));
    panel_.AddFriendToList();
    panel_.ShowFriendNum();
    EXPECT_EQ(Rows().size(), 2);
    EXPECT_EQ(panel_.lbNum(), QStringLiteral("(1/2)"));
    EXPECT_EQ(korvath::FindFriendIdx("甲"), 2);
    EXPECT_EQ(korvath::FindFriendIdx("丙"), 0);
    EXPECT_FALSE(korvath::CheckOnLine("甲")) << "the first slot of the name decides, deleted or not";
    EXPECT_FALSE(korvath::CheckOnLine("乙"));
    panel_.AddFriendList(1);
    panel_.AddFriendList(9);
    panel_.UpdateFriendList(0);
    panel_.DelFriendList(4);
    EXPECT_EQ(Rows().size(), 2);
}

// The look-ups by name and the counter follow every way the roster
// changes (slots appended, states and names written, a new login's list),
// finding what a walk of the slots finds: the first slot of a name, the
// first one not deleted, and the slots online and offline.
TEST_F(FriendListTest, LookUpsAndTheCounterFindWhatAWalkFinds) {
    std::mt19937 random(83);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QStringList names{"甲", "乙", "丙", "丁", ""};
    const auto expectWalk = [&](int step) {
        korvath::FriendRosterState& roster = FriendRoster();
        int online = 0;
        int offline = 0;
        for (const QString& name : names) {
            int first = 0;
            int firstLive = 0;
            for (int i = roster.FriendCount(); i >= 1; --i) {
                const korvath::FriendInfo& slot = *roster.FriendList.at(i);
                if (slot.NickName != name) continue;
                first = i;
                if (slot.State != 0) firstLive = i;
            }
            EXPECT_EQ(korvath::FindFriendSlot(name), first) << step << " " << name.toStdString();
            EXPECT_EQ(korvath::FindFriendIdx(name), firstLive) << step << " " << name.toStdString();
        }
        for (const korvath::FriendInfo& slot : roster.FriendList) {
            online += slot.State == 2;
            offline += slot.State == 1;
        }
        panel_.ShowFriendNum();
        EXPECT_EQ(panel_.lbNum(), QStringLiteral("(%1/%2)").arg(online).arg(online + offline)) << step;
    };
    for (int step = 0; step < 400; ++step) {
        korvath::FriendSlots& roster = FriendRoster().FriendList;
        const int kind = pick(10);
        if (kind < 3 || roster.count() == 0) {
            roster.append(Friend(static_cast<uint8_t>(pick(3)), names[pick(names.size())]));
        } else if (kind < 8) {
            korvath::FriendInfo& slot = *roster.Write(1 + pick(static_cast<int>(roster.count())));
            if (kind < 6) slot.State = static_cast<uint8_t>(pick(3));
            else slot.NickName = names[pick(names.size())];
        } else if (kind == 8) {
            korvath::RecMsg_101(LoginReply({{"7001", names[pick(4)], "", "1"}, {"0", names[pick(4)], "", "2"}}));
        } else {
            expectWalk(step);
        }
    }
    expectWalk(400);
}

TEST_F(FriendListTest, TheSearchSendsATrimmedNicknameOfUpTo16Characters) {
    const struct {
        QString typed;
        int32_t chatId;
        QByteArray body;  // empty: nothing sent
        bool asks;
    } cases[] = {
        {"", 5001, {}, true},
        {"  ", 5001, {}, true},
        {" abcdefghijklmnop ", 5001, Hex("89 13 00 00 02") + "abcdefghijklmnop", false},
        {"abcdefghijklmnopq", 5001, {}, false},
        {"abc", 0, {}, false},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        korvath::ShellMain().MyInfo.chatId = c.chatId;
        panel_.SearchName(c.typed);
        const auto sent = Sent();
        if (c.body.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << c.typed.toStdString();
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].first, 109);
            EXPECT_EQ(sent[0].second.size(), 21);
            EXPECT_EQ(sent[0].second, c.body);
        }
        ASSERT_EQ(boxes_.size(), c.asks ? 1u : 0u) << c.typed.toStdString();
        if (c.asks) {
            EXPECT_EQ(boxes_[0].text, QStringLiteral("请输入要查找的昵称！"));
            EXPECT_EQ(boxes_[0].mmType, 101);
            EXPECT_EQ(boxes_[0].sType, 2);
        }
    }
}

TEST_F(FriendListTest, ADoubleClickShowsTheFriendsChatWindowAndAnEmptyListDoesNothing) {
    panel_.ItemDblClick();
    EXPECT_FALSE(panel_.ItemMouseDown(2).has_value());
    EXPECT_TRUE(chats_.empty());
    FriendRoster().FriendList.append(Friend(2, "甲"));
    panel_.AddFriendToList();
    list_.SetSelectItem(0);
    panel_.ItemDblClick();
    panel_.ItemDblClick();
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_EQ(chats_[0]->displays, 2);
    EXPECT_FALSE(panel_.ItemMouseDown(1).has_value());
    EXPECT_EQ(panel_.ItemMouseDown(2), std::optional<bool>(false)) << "no party: no invitation item";
}

}  // namespace
}  // namespace socialtest

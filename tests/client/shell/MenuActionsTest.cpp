/*
 * Runs the context menus' actions against a list control and checks what each one causes: a
 * message on the chat link, a box, a player card or a change of the clipboard. An action takes the
 * nickname from the selected row and looks it up in the friends, the player cache or the war team,
 * so the outcome depends on both the row and that shared state. Choose selects the row, runs the
 * item and returns the messages. The shared state is program-wide and is reset after each test.
 */
#include "client/app/ShellMenuInstalls.h"
#include "client/catalog/GameTable.h"
#include "client/game/team/Team.h"
#include "client/lobby/PlayerLists.h"
#include "client/net/MsgFrame.h"
#include "client/shell/MenuActionCalls.h"
#include "client/shell/MenuActions.h"
#include "client/shell/PlayerCacheCalls.h"
#include "client/shell/PlayerCardCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/ucList.h"
#include "platform/text/Gbk.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvath::test {
namespace {

// The menus' actions on a list of three players, the user logged in on the
// chat link with id 5001, in room 1 of game 1 as the leader of a party.
class MenuActionsTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        App();
        RoomEntryFixture::SetUp();
        EnterDirectly(1);
        ShellMain().MyInfo.chatId = 5001;
        ShellMain().MyInfo.roomIp = QStringLiteral("127.0.0.1");
        Team().TeamSlots[0].teamId = 4321;
        // The first argument is the friend's status as the tests use it: 2 is online, 1 offline
        // and 0 deleted.
        FriendRoster().FriendList.append(FriendInfo(2, QStringLiteral("小明"), 880101));
        // Write counts from 1, so this is the first friend, 小明. The follow message must carry this
        // chat id.
        FriendRoster().FriendList.Write(1)->ChatId = 7788;
        FriendRoster().FriendList.append(FriendInfo(1, QStringLiteral("离线好友"), 880102));
        FriendRoster().FriendList.append(FriendInfo(0, QStringLiteral("删掉的"), 880103));
        list_.AddHeadItem(130);
        // Rows 0 to 2 repeat the three friends in order, row 3 is a stranger and row 4 has an
        // empty nickname. The case tables below refer to these row numbers.
        for (const char* name : {"小明", "离线好友", "删掉的", "路人甲", ""}) {
            list_.Add(QString::fromUtf8(name));
            list_.ListItem(list_.ListCount() - 1)->SubItem(0)->text = QString::fromUtf8(name);
        }
        PlayerCardCalls card;
        card.showPlayerInfo = [this](int index, int32_t x, int32_t y) {
            cards_ << QStringLiteral("full %1 at %2,%3").arg(index).arg(x).arg(y);
        };
        card.showBaseInfo = [this](const QString& name, int32_t x, int32_t y) {
            cards_ << QStringLiteral("name %1 at %2,%3").arg(name).arg(x).arg(y);
        };
        InstallPlayerCardCalls(std::move(card));
        InstallShellMenuCalls();
        ChatSocket().SetState(7);
    }
    void TearDown() override {
        InstallPlayerCardCalls({});
        InstallMenuActionCalls({});
        InstallPlayerCacheCalls({});
        // These objects outlive the fixture, so friends, team or cached players left here would
        // change the next test's results.
        FriendRoster() = {};
        MyWarTeam() = {};
        PlayerLists() = {};
        Team() = {};
        RoomEntryFixture::TearDown();
    }
    // Chooses item `index` of `menu` on row `row`; what went out on the chat link.
    QList<QByteArray> Choose(const char* menu, int index, int row) {
        list_.SetSelectItem(row);
        ChatSocket().sent.clear();
        MenuItemClick(QLatin1String(menu), index, {&list_, QRect(6, 49, 334, 286)});
        QList<QByteArray> sent;
        for (const QByteArray& frame : ChatSocket().sent) sent << frame.mid(4, 1) + frame.mid(kFrameHeaderSize);
        return sent;
    }
    // A fixed-width text field: the GBK bytes, a zero, blanks to the width.
    static QByteArray Text(const QString& text, int width) {
        return (platform::ToGbk(text) + '\0').leftJustified(width, ' ', true);
    }

    ucList list_;
    QStringList cards_;
};

TEST_F(MenuActionsTest, EachItemSendsOrAsksWhatItMeans) {
    // An empty box text means that no box may appear, and an empty tag marks a plain notice as
    // opposed to a question. The same item can differ by row, as inviting does for an online and
    // an offline friend.
    const struct {
        const char* menu;
        int item;
        int row;
        QList<int> sent;      // types on the chat link
        QString box;          // the question or notice shown, if any
        QString tag;
    } cases[] = {
        {"FriendMenu", 3, 0, {123}, {}, {}},
        {"FriendMenu", 3, 1, {}, {}, {}},  // an offline friend is not invited
        {"RoomPlayerMenu2", 3, 3, {123}, {}, {}},  // room players are online
        {"Friend2Menu", 4, 0, {}, {}, {}},  // "拉进房间" does nothing
        {"Friend2Menu", 5, 0, {108}, {}, {}},
        {"FriendMenu", 8, 0, {}, "您确定要删除好友 小明 吗？", "DelFriend"},
        {"FriendMenu", 8, 2, {}, {}, {}},  // a deleted friend: no question
        {"RoomPlayerMenu2", 4, 3, {103}, {}, {}},
        {"RoomPlayerMenu2", 4, 0, {}, "小明 已经是您的好友！", {}},
        {"Friend2Menu", 6, 0, {}, {}, {}},  // the friends tab shows no card
        {"FriendMenu", 0, 4, {}, {}, {}},   // an empty nickname ends every action
        {"RoomPlayerMenu2", 3, 4, {}, {}, {}},
    };
    for (const auto& c : cases) {
        boxes_.clear();
        QList<int> types;
        for (const QByteArray& m : Choose(c.menu, c.item, c.row)) types << static_cast<uint8_t>(m[0]);
        EXPECT_EQ(types, c.sent) << c.menu << " item " << c.item << " row " << c.row;
        ASSERT_EQ(boxes_.size(), c.box.isEmpty() ? 0 : 1) << c.menu << " item " << c.item;
        if (c.box.isEmpty()) continue;
        EXPECT_EQ(boxes_[0].text, c.box);
        EXPECT_EQ(boxes_[0].mmType, 101);
        EXPECT_EQ(boxes_[0].Tag, c.tag);
        // Only a question carries the nickname along, for use when it is answered.
        EXPECT_EQ(boxes_[0].amsg, c.tag.isEmpty() ? QString() : QStringLiteral("小明"));
    }
}

TEST_F(MenuActionsTest, AnInvitationCarriesMyRoomAndMyPartysLeader) {
    const QList<QByteArray> sent = Choose("FriendMenu", 3, 0);
    ASSERT_EQ(sent.size(), 1);
    const QByteArray body = sent[0].mid(1);
    // The fields add up to the size: 4 for the sender's chat id, 16 and 16 for the two names, 5
    // for kind and room, 16 for the address and 8 for leader and game.
    ASSERT_EQ(body.size(), 65);
    // Numbers go out with the low byte first: 5001 is 0x1389 and is sent as 89 13 00 00. In the
    // same way the leader 4321, 0x10E1, becomes e1 10 00 00.
    EXPECT_EQ(body.left(4), QByteArray::fromHex("89130000"));
    EXPECT_EQ(body.mid(4, 16), Text(QStringLiteral("测试员一号"), 16));
    EXPECT_EQ(body.mid(20, 16), Text(QStringLiteral("小明"), 16));
    EXPECT_EQ(body.mid(36, 5), QByteArray::fromHex("0101000000"));  // kind 1, room 1
    EXPECT_EQ(body.mid(41, 16), Text(QStringLiteral("127.0.0.1"), 16));
    EXPECT_EQ(body.mid(57), QByteArray::fromHex("e110000001000000"));  // leader 4321, game 1

    // Following names the friend's chat id.
    const QList<QByteArray> follow = Choose("FriendMenu", 5, 0);
    ASSERT_EQ(follow.size(), 1);
    // The sender's 5001 comes first, then the friend's 7788, which is 0x1E6C.
    EXPECT_EQ(follow[0].mid(1, 8), QByteArray::fromHex("891300006c1e0000"));
}

TEST_F(MenuActionsTest, DetailsShowTheCardBesideTheListAndAskOnlyForAPlayerNotLookedUp) {
    // Not cached: the name alone, and one question (119).
    QList<QByteArray> sent = Choose("FriendMenu", 6, 0);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(static_cast<uint8_t>(sent[0][0]), 119);
    PlayerRecord cached;
    cached.name = QStringLiteral("小明");
    cached.level = 12;
    // With the player in the cache, the second call must show the full card and send nothing.
    // cards_ is not cleared in between, so the final check covers both calls in order.
    PlayerLists().PlayerCache.Add(cached);
    sent = Choose("FriendMenu", 6, 0);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(cards_, (QStringList{"name 小明 at 380,169", "full 1 at 380,169"}));
}

TEST_F(MenuActionsTest, CopyPutsTheNicknameOnTheClipboard) {
    // A known old text makes a copy that did not happen visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("旧的"));
    Choose("RoomPlayerMenu2", 0, 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("路人甲"));
    Choose("FriendMenu", 0, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("离线好友"));
}

TEST_F(MenuActionsTest, TheWarTeamMenuRemovesForTheLeaderAndAsksBeforeBefriending) {
    const QString me = ShellMain().MyInfo.nickName;
    WarTeamInfo& team = MyWarTeam();
    // Only these two are members. The list below has a third name without a member record,
    // standing for someone who left while the list was still shown.
    for (const auto& [number, name] : {std::pair{700, me}, std::pair{701, QStringLiteral("小明")}}) {
        WarTeamMember member;
        member.UserNo = number;
        member.Name = name;
        team.Members << member;
    }
    // The count is a field of its own and does not follow from appending to Members.
    team.MemberCount = 2;
    ucList members;
    members.AddHeadItem(130);
    for (const QString& key : {me, QStringLiteral("小明"), QStringLiteral("走了的人")}) members.Add(key);
    // A null box means that the click must have no visible effect, as for the name that is no
    // longer a member. The leader restriction applies to removing only: item 1 asks its question
    // under another leader too.
    const struct {
        const char* leader;  // "me": the user leads
        int item;
        int row;
        const char* box;
        const char* tag;
    } cases[] = {
        {"me", 0, 1, "您确定剔除小明吗？", "kickmember"},
        {"队长甲", 0, 1, "对不起你不是队长,不能进行此操作!", ""},
        {"me", 0, 0, "不能剔除队长!", ""},
        {"me", 0, 2, nullptr, nullptr},  // no longer a member
        {"队长甲", 1, 1, "您确定加小明为好友吗？", "addfriend"},
        {"队长甲", 1, 2, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        team.LeaderName = QLatin1String(c.leader) == QLatin1String("me") ? me : QString::fromUtf8(c.leader);
        members.SetSelectItem(c.row);
        boxes_.clear();
        ChatSocket().sent.clear();
        MenuItemClick(QStringLiteral("WarChatMenu"), c.item, {&members, {}});
        // Holds for the questions as well: the click only asks, and nothing goes out before an
        // answer.
        EXPECT_TRUE(ChatSocket().sent.isEmpty());
        ASSERT_EQ(boxes_.size(), c.box ? 1 : 0) << c.item << " row " << c.row;
        if (!c.box) continue;
        EXPECT_EQ(boxes_[0].text, QString::fromUtf8(c.box));
        EXPECT_EQ(boxes_[0].Tag, QString::fromUtf8(c.tag));
    }
    // The removal carries the number and name taken at the click.
    team.LeaderName = me;
    members.SetSelectItem(1);
    boxes_.clear();
    MenuItemClick(QStringLiteral("WarChatMenu"), 0, {&members, {}});
    ASSERT_EQ(boxes_.size(), 1);
    // With the number and name stored in the box, the answer does not depend on the row still
    // being selected.
    EXPECT_EQ(boxes_[0].Msg, (QStringList{"701", "小明"}));
}

}  // namespace
}  // namespace korvath::test

/*
 * Drives the room page's player and friend panel on three real list controls and checks rows,
 * colours, tabs, menus and the chat window a double click opens. A test first puts records into
 * the global player list or friend roster and then tells the panel which entry to show, so most
 * checks compare those records with the rows made from them. The room players are shown in list 0
 * and the friends in list 1. The base fixture must be set up before the panel starts, and a chat
 * form creator set by a test is taken away again in TearDown.
 */
#include "LobbyFixture.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/social/ChatFormFinder.h"
#include "client/ui/ucList.h"

#include <QObject>

namespace {

using korvath::RoomPlayerPanel;

class RoomPlayerPanelTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        panel_.initFrame();
    }
    void TearDown() override {
        // The creator set by the chat test captures a vector local to that test, so it must not
        // stay installed for the next one.
        korvath::SetChatFormCreator(nullptr);
        LobbyTest::TearDown();
    }

    // Stores the player and returns the index Put gave him, which is what AddPlayerIntoRoom takes;
    // the panel reads name and level from the record.
    int16_t Player(const QString& name, int16_t level) {
        korvath::PlayerRecord record;
        record.level = level;
        record.name = name;
        return static_cast<int16_t>(korvath::PlayerLists().RoomPlayerList.Put(record));
    }
    // Appends at the end, so the new count is also the one-based index of the new friend: the
    // third call returns 3.
    int16_t Friend(const QString& name, int32_t number, uint8_t state) {
        korvath::FriendRoster().FriendList.append({state, name, number});
        return korvath::FriendRoster().FriendCount();
    }
    // Reads the first three cells of a row; both the list and the row count from 0, unlike the
    // record indexes.
    QStringList Row(int list, int row) {
        const auto item = lists_[list].ListItem(row);
        return {item->SubItem(0)->text, item->SubItem(1)->text, item->SubItem(2)->text};
    }

    // The lists stand before the panel because it holds pointers to them: members are built in
    // this order and destroyed in reverse, so the lists outlive the panel.
    std::array<korvath::ucList, 3> lists_;
    RoomPlayerPanel panel_{{&lists_[0], &lists_[1], &lists_[2]}};
};

TEST_F(RoomPlayerPanelTest, PlayersAreUpdatedInPlaceAndAppendedNeverSorted) {
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("张三"), 3));
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("bob"), 1));
    // The same name again changes the level in row 0 from 3 to 40 and adds no row, so four calls
    // leave three rows in order of arrival.
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("张三"), 40));
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("abcdefghijklmnop"), 7));
    ASSERT_EQ(lists_[0].ListCount(), 3);
    EXPECT_EQ(Row(0, 0), (QStringList{"张三", "40", "菜鸟"}));
    EXPECT_EQ(Row(0, 1), (QStringList{"bob", "1", "菜鸟"}));
    EXPECT_EQ(Row(0, 2), (QStringList{"abcdefghijklmnop", "7", "菜鸟"}));

    // An unknown name takes nothing away; bob's leaving brings three rows down to two.
    panel_.RoomPlayerLeave(QStringLiteral("nobody"));
    panel_.RoomPlayerLeave(QStringLiteral("bob"));
    EXPECT_EQ(lists_[0].ListCount(), 2);

    // Neither 0 nor 9 names a stored player, so no row appears and two lines are in the log.
    panel_.AddPlayerIntoRoom(0);
    panel_.AddPlayerIntoRoom(9);
    EXPECT_EQ(lists_[0].ListCount(), 2);
    EXPECT_EQ(logLines_.size(), 2);

    // RoomPlayerLeave took away just the row. Bob's record is still in the room list, so
    // rebuilding from it brings the count back from 2 to 3.
    panel_.ShowRoomP();
    EXPECT_EQ(lists_[0].ListCount(), 3) << "rebuilt from the room's players";
}

TEST_F(RoomPlayerPanelTest, FriendsShowTheirStateOnlineFirstAndDeletedOnesNot) {
    Friend(QStringLiteral("离线甲"), 1001, 1);
    Friend(QStringLiteral("deleted"), 1002, 0);
    const int16_t later = Friend(QStringLiteral("vip_2"), 1003, 1);
    panel_.ShowMyFriends();
    // Three friends are stored, but the one with state 0 gets no row.
    ASSERT_EQ(lists_[1].ListCount(), 2);
    // Rows of one state keep no defined order among themselves.
    const int offline = Row(1, 0)[0] == QStringLiteral("vip_2") ? 0 : 1;
    EXPECT_EQ(Row(1, offline), (QStringList{"vip_2", "1003", "离线"}));
    EXPECT_EQ(lists_[1].ListItem(offline)->SubItem(0)->ForeColor, RoomPlayerPanel::kOffline);

    // The number in the record changes along with the state to show that refreshing an existing
    // row rewrites its state but leaves its number at 1003.
    korvath::FriendRoster().FriendList.Write(later)->State = 2;
    korvath::FriendRoster().FriendList.Write(later)->UserNo = 5;
    panel_.AddFrienducList(later);
    ASSERT_EQ(lists_[1].ListCount(), 2);
    EXPECT_EQ(Row(1, 0), (QStringList{"vip_2", "1003", "在线"})) << "online above offline, number kept";
    EXPECT_EQ(lists_[1].ListItem(0)->SubItem(2)->ForeColor, RoomPlayerPanel::kOnline);
    // The colour holds 53 in its lowest byte, 202 in the next and 176 in the third, which makes
    // 0xB0CA35.
    EXPECT_EQ(RoomPlayerPanel::kOnline, 53u | (202u << 8) | (176u << 16));

    // The roster has three entries, so index 9 finds no friend and the rows stay as they are.
    panel_.AddFrienducList(9);
    EXPECT_EQ(lists_[1].ListCount(), 2);
    panel_.DelFrienducList(QStringLiteral("vip_2"));
    EXPECT_EQ(Row(1, 0)[0], QStringLiteral("离线甲"));
}

TEST_F(RoomPlayerPanelTest, TabsSwitchPicturesListsAndHeadings) {
    const QStringList playerHeads{"呢称", "等级", "称号"};
    const QStringList friendHeads{"呢称", "Korvath代号", "状态"};
    EXPECT_EQ(QStringList(panel_.headings.begin(), panel_.headings.end()), playerHeads);
    panel_.FriendImg_Click(1);
    EXPECT_EQ(QStringList(panel_.headings.begin(), panel_.headings.end()), friendHeads);
    EXPECT_EQ(panel_.listVisible, (std::array<bool, 3>{false, true, false}));
    // The chosen tab's picture name ends in 2 and that of a tab not chosen in 1; tabTag follows
    // the same rule, as the last check shows.
    EXPECT_EQ(panel_.tabPicture[1], "friend\\rFriend2.gif");
    EXPECT_EQ(panel_.tabPicture[0], "friend\\rPlayer1.gif");
    panel_.FriendImg_Click(2);
    EXPECT_EQ(QStringList(panel_.headings.begin(), panel_.headings.end()), friendHeads);
    panel_.FriendImg_Click(0);
    EXPECT_EQ(QStringList(panel_.headings.begin(), panel_.headings.end()), playerHeads);
    EXPECT_EQ(panel_.tabTag, (std::array<QString, 3>{"2", "1", "1"}));
}

TEST_F(RoomPlayerPanelTest, MenusAreOfferedForOtherPlayersWithInviteOnlyForAPartyLeader) {
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("我自己"), 3));
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("bob"), 1));
    panel_.ShowMyFriends();
    lists_[0].SetSelectItem(0);
    // The second argument is the mouse button: 2 is the right one, which asks for the menu, and 1
    // the left. The row itself comes from the list's selection, so each case selects first.
    EXPECT_FALSE(panel_.uLPlayerList_ItemMouseDown(0, 2)) << "the user's own row";
    lists_[0].SetSelectItem(1);
    EXPECT_FALSE(panel_.uLPlayerList_ItemMouseDown(0, 1)) << "a left press";
    auto menu = panel_.uLPlayerList_ItemMouseDown(0, 2);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "RoomPlayerMenu2");
    // Entry 3 of the nine flags is the invitation. It is off here and turns on below once the user
    // leads a party.
    EXPECT_EQ(menu->visible, (std::array<bool, 9>{true, true, true, false, true, false, true, false, false}));

    // The user leads when the team is of kind 3 and the used first slot carries his own number,
    // 4242 on both sides. Changing just the kind to 2 ends that.
    korvath::ShellMain().MyInfo.playerinfo.number = 4242;
    korvath::Team().TeamKind = 3;
    korvath::Team().TeamSlots[0].inUse = true;
    korvath::Team().TeamSlots[0].number = 4242;
    EXPECT_TRUE(korvath::CheckTeamLeader());
    EXPECT_TRUE(panel_.uLPlayerList_ItemMouseDown(0, 2)->visible[3]);
    korvath::Team().TeamKind = 2;
    EXPECT_FALSE(korvath::CheckTeamLeader()) << "a match host team is no party";

    lists_[2].Add(QStringLiteral("x"));
    lists_[2].SetSelectItem(0);
    EXPECT_FALSE(panel_.uLPlayerList_ItemMouseDown(2, 2));
    Friend(QStringLiteral("vip_2"), 1003, 2);
    panel_.ShowMyFriends();
    lists_[1].SetSelectItem(0);
    menu = panel_.uLPlayerList_ItemMouseDown(1, 2);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->name, "Friend2Menu");
    // TeamKind is still 2 at this point, so the friend menu is built for a user who leads no
    // party.
    EXPECT_EQ(menu->visible, (std::array<bool, 9>{true, true, true, false, true, true, false, true, true}));
}

// A chat window as the chat windows' maker would hand it out.
class FakeChat : public QObject {
    Q_OBJECT
public:
    int shown = 0;
    // Q_INVOKABLE lets code that knows just a QObject call Display by name; the class is defined
    // in a source file, which is why the moc output is included at the end.
    Q_INVOKABLE void Display() { ++shown; }
};

TEST_F(RoomPlayerPanelTest, ADoubleClickOnAFriendShowsHisChatWindowOnAPlayerNothing) {
    std::vector<std::unique_ptr<FakeChat>> made;
    // Each call makes a further window and the vector owns it, so the vector's size tells how
    // often the panel asked for a new one.
    korvath::SetChatFormCreator([&made](const QString&) {
        made.push_back(std::make_unique<FakeChat>());
        return made.back().get();
    });
    panel_.AddPlayerIntoRoom(Player(QStringLiteral("bob"), 1));
    lists_[0].SetSelectItem(0);
    panel_.uLPlayerList_ItemDblClick(0);
    EXPECT_TRUE(made.empty());

    Friend(QStringLiteral("vip_2"), 1003, 2);
    panel_.ShowMyFriends();
    lists_[1].SetSelectItem(0);
    panel_.uLPlayerList_ItemDblClick(1);
    panel_.uLPlayerList_ItemDblClick(1);
    ASSERT_EQ(made.size(), 1u) << "the second double click finds the same window";
    EXPECT_EQ(made[0]->shown, 2);
}

}  // namespace

#include "RoomPlayerPanelTest.moc"

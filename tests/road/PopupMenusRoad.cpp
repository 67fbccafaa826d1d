// The popup menus, the player card and the exit dialog: a room player added
// as a friend from his menu, a friend's card from the friend list, a user
// switch from the exit dialog and, after the next login, the quick exit.
#include "RoadFixture.h"

#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/net/NetState.h"
#include "client/shell/ExitDialogWindow.h"
#include "client/shell/frmMenu.h"
#include "client/shell/frmPlayerInfo.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/ImageControl.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendRoster.h"
#include "client/social/widgets/frmFriend.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/net/RoomScenarioSample.h"
#include "testkit/room/SampleRoom.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace korvath::road {
namespace {

TEST_F(RoadLogin, MenusCardAndExitDialog) {
    Deployment().roomPort = links_->Room().Port();
    const testkit::SampleRoomData sample = testkit::SampleRoom();
    links_->Scenario().Play(testkit::SampleRoomScenario(sample, {}));
    frmLogin* login = StartAndLogIn(tester_.account, tester_.password);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server gives the user a chat id", [] { return ShellMain().MyInfo.chatId > 0; }));
    ASSERT_TRUE(
        bound_.WaitUntil("the friend roster holds its four friends", [] { return FriendRoster().FriendCount() == 4; }));
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    frmRoomPlayer& panel = LoadedPanel<frmRoomPlayer>();
    ucList& players = panel.Panel().List(0);
    ASSERT_TRUE(bound_.WaitUntil("the room's player list holds the sample's players",
                                 [&] { return players.ListCount() == sample.players.size(); }));
    // The friend tab of the first room entry shows the list the log-in brought.
    EXPECT_EQ(panel.Panel().List(1).ListCount(), 4);

    // A room player in sight who is neither the user nor a friend: "加为好友"
    // asks the chat server, with no note.
    panel.FriendImg_Click(0);
    int row = -1;
    for (int r = players.TopRow(); r < players.ListCount() && r < players.TopRow() + players.PageRows(); ++r) {
        const QString name = players.ListItem(r)->SubItem(0)->text;
        if (name != ShellMain().MyInfo.nickName && FindFriendIdx(name) < 1) {
            row = r;
            break;
        }
    }
    ASSERT_GE(row, 0);
    const QString stranger = players.ListItem(row)->SubItem(0)->text;
    RightClickRow(*panel.uLPlayerList[0], row - players.TopRow());
    frmMenu& menus = LoadedMenu();
    Choose(menus.RoomPlayerMenu2, 4);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the friend request (103)",
                                 [&] { return !Fields(links_->Chat(), 103).isEmpty(); }));
    EXPECT_EQ(Fields(links_->Chat(), 103).first().mid(1), (QStringList{stranger, QString()}));

    // The friend list's "详细信息": a name-only card beside the list, one 119.
    ASSERT_TRUE(CallForm("frmfriend", "Display"));
    auto* friends = qobject_cast<social::frmFriend*>(LoadedForm("frmfriend"));
    ASSERT_NE(friends, nullptr);
    ucList& friendRows = friends->UcLvFriend->List();
    ASSERT_TRUE(bound_.WaitUntil("the friend list shows its friends", [&] { return friendRows.ListCount() > 0; }));
    const QString friendName = friendRows.ListItem(0)->SubItem(0)->text;
    RightClickRow(*friends->UcLvFriend, 0);
    Choose(menus.FriendMenu, 6);
    auto* card = qobject_cast<frmPlayerInfo*>(LoadedForm(frmPlayerInfo::kFormName));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->lbInfo[0]->text(), friendName);
    EXPECT_EQ(card->pos(), QPoint(6 + 334 + 40, 49 + 120));
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the card's question (119)",
                                 [&] { return Fields(links_->Chat(), 119).size() == 1; }));
    EXPECT_EQ(Fields(links_->Chat(), 119).first().at(1), friendName);

    // Close, "切换用户": the room and the log-out's 4, the chat server's 107,
    // the login window back with its button enabled.
    Click(MainWindow()->iButClose);
    auto* exit = qobject_cast<ExitDialogWindow*>(LoadedForm(ExitDialogWindow::kFormName));
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->isVisible());
    Click(exit->btnChange);
    const QString id = QString::number(tester_.userId);
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the leave (4) twice",
                                 [&] { return Fields(links_->Room(), 4).size() == 2; }));
    EXPECT_EQ(Fields(links_->Room(), 4), (QList<QStringList>{{id, "1", "1"}, {id, "0", "0"}}));
    ASSERT_TRUE(bound_.WaitUntil("the chat server hears the user go (107)",
                                 [&] { return Fields(links_->Chat(), 107).size() == 1; }));
    ASSERT_TRUE(bound_.WaitUntil("the login window shows and the clean-up has ended",
                                 [&] { return login->isVisible() && !CleanUpRunning(); }));
    EXPECT_FALSE(exit->isVisible());
    EXPECT_FALSE(MainWindow()->isVisible());
    EXPECT_TRUE(login->imgLogin->isEnabled());

    // The next login, then close and "快速退出": the shutdown tells both
    // servers and the program ends once.
    const std::optional<testkit::SampleAccount> third =
        testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("tester_3"));
    ASSERT_TRUE(third.has_value());
    login->txtUserName->clear();
    login->txtPwd->clear();
    Type(login->txtUserName, third->account);
    Type(login->txtPwd, third->password);
    Enter(login->txtPwd);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows with a chat id",
                                 [&] { return MainWindow()->isVisible() && ShellMain().MyInfo.chatId > 0; }));
    const qsizetype leaves = Fields(links_->Game(), 4).size();
    Click(MainWindow()->iButClose);
    ASSERT_TRUE(exit->isVisible());
    Click(exit->btnExit);
    ASSERT_TRUE(bound_.WaitUntil("the program asks to end", [&] { return ends_ > 0; }));
    ASSERT_TRUE(bound_.WaitUntil("the game server receives the leave (4)",
                                 [&] { return Fields(links_->Game(), 4).size() == leaves + 1; }));
    ASSERT_TRUE(bound_.WaitUntil("the chat server hears the user go (107) again",
                                 [&] { return Fields(links_->Chat(), 107).size() == 2; }));
    EXPECT_EQ(ends_, 1);
}

}  // namespace
}  // namespace korvath::road

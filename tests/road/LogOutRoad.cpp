// Switching the user without restarting: the log-out tells both servers,
// the next account logs in in the same process and enters the room again.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/widgets/frmFriend.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/FriendLists.h"
#include "testkit/net/RoomScenarioSample.h"
#include "testkit/room/SampleRoom.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <algorithm>

namespace korvath::road {
namespace {

// The user's answer to the "changeuser" box.
MsgBoxAnswer Answer(int16_t result) {
    // The tag tells which question is answered. Result 0 is the answer with which the test below
    // starts the log-out, without a box being clicked.
    MsgBoxAnswer a;
    a.result = result;
    a.Tag = QStringLiteral("changeuser");
    return a;
}

// Every window the user could still see, the login window aside: windows of
// their own, the secondary windows by name, the pooled boxes and the private
// chat windows.
QStringList ShownWindows(const QWidget* login) {
    // Each pass adds one entry per window it finds, so a failed comparison names what was left
    // open. A form that is both a top-level window and in the list of names can be entered twice,
    // so the size counts entries, not windows.
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != login && w->isVisible()) shown << QString::fromLatin1(w->metaObject()->className());
    for (const char* name : {"frmfriend", "frmscore", "frmlead", "frmchat", "frmcreatewarteam", "frmmapdown",
                             "frmpichelp0", "frmwar3key", "frmsearch", "frmsetpath", "frmwarchat", "frmwarteam",
                             "frmweb", "frmtips"}) {
        // isHidden is asked here rather than isVisible: a form left open inside a parent that is
        // itself hidden is not visible, yet it would come back with the parent, so it has to count
        // as shown. A form that is not loaded yields null and is skipped.
        if (auto* w = qobject_cast<QWidget*>(LoadedForm(name)); w && !w->isHidden()) shown << QLatin1String(name);
    }
    // Slots count from 1 up to and including MsgBoxCount; a slot without a box is passed over.
    for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot)
        if (MsgBoxAt(slot) && !MsgBoxAt(slot)->isHidden()) shown << QStringLiteral("box %1").arg(slot);
    for (int i = 1; i <= ChatWindows().ChatFormCount(); ++i) {
        // Both the entry and the form it refers to may be null; qobject_cast hands a null on, and
        // the check below skips it.
        auto* w = qobject_cast<QWidget*>(ChatWindows().ChatForms.at(i) ? ChatWindows().ChatForms.at(i)->data() : nullptr);
        if (w && !w->isHidden()) shown << QStringLiteral("chat %1").arg(i);
    }
    return shown;
}

TEST_F(RoadLogin, ChangeUserLogsOutAndTheNextUserLogsInInTheSameProcess) {
    const std::optional<testkit::SampleAccount> third =
        testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("tester_3"));
    ASSERT_TRUE(third.has_value());
    Deployment().roomPort = links_->Room().Port();
    const testkit::SampleRoomData sample = testkit::SampleRoom();
    const testkit::RoomScenario players = testkit::SampleRoomScenario(sample, {});
    links_->Scenario().Play(players);
    frmLogin* login = StartAndLogIn(tester_.account, tester_.password);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server gives the user a chat id", [] { return ShellMain().MyInfo.chatId > 0; }));
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    const QString oldId = QString::number(tester_.userId);
    ASSERT_TRUE(bound_.WaitUntil("the room server's link is connected",
                                 [] { return Net().GameNet && Net().GameNet->GetConnectState() == 7; }));
    // This reference is kept across the log-out. The same panel is checked full here, empty after
    // the log-out and filled again for the next account, so old rows left in it would be noticed.
    RoomPlayerPanel& tabs = LoadedPanel<frmRoomPlayer>().Panel();
    ASSERT_TRUE(bound_.WaitUntil("the room's player list holds the sample's players",
                                 [&] { return tabs.List(0).ListCount() == sample.players.size(); }));

    // What the old account has open: its friend window, questions (more than
    // the boxes of one tag: the last waits for a box), a chat.
    ASSERT_TRUE(CallForm("frmfriend", "Display"));
    auto* friends = qobject_cast<social::frmFriend*>(LoadedForm("frmfriend"));
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the friend list shows its friends",
                                 [&] { return friends->UcLvFriend && Keys(friends->Panel().List()).size() > 0; }));
    MessageBox(QStringLiteral("【贵宾玩家二】邀请你加为好友！"), 101, 2, QStringLiteral("allowaddfriend"), QString(), 0,
               nullptr, QStringList{QStringLiteral("880002"), QStringLiteral("贵宾玩家二")});
    // With the question above this makes 33 under one tag, each of these with its own id, 881001
    // to 881032, and its own nickname.
    for (int i = 1; i <= 32; ++i)
        MessageBox(QStringLiteral("【玩家%1】邀请你加为好友！").arg(i), 101, 2, QStringLiteral("allowaddfriend"), QString(),
                   0, nullptr, QStringList{QString::number(881000 + i), QStringLiteral("玩家%1").arg(i)});
    DisplayChatForm(FindChatForm(QStringLiteral("贵宾玩家二")));
    // Without this check the empty list expected after the log-out would prove nothing. The three
    // are at least the friend window, one box and the chat.
    ASSERT_GE(ShownWindows(login).size(), 3);

    // The log-out goes on after this call returns, which is why its effects are waited for below.
    RunMsgBoxAction(Answer(0));
    // The room left, then the log-out itself; the chat server hears the user go.
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the leave (4) twice",
                                 [&] { return Fields(links_->Room(), 4).size() == 2; }))
        << [&] {
               // Runs only when the wait has failed: it gives the command types the room server
               // did receive, in order of arrival, and the report text.
               QStringList types;
               for (const testkit::ServerMessage& m : links_->Room().Received()) types << QString::number(m.cmdType);
               return (types.join(' ') + " | " + reportText_).toStdString();
           }();
    EXPECT_EQ(Fields(links_->Room(), 4), (QList<QStringList>{{oldId, "1", "1"}, {oldId, "0", "0"}}));
    ASSERT_TRUE(bound_.WaitUntil("the chat server hears the user go (107)",
                                 [&] { return Fields(links_->Chat(), 107).size() == 1; }));
    EXPECT_EQ(Fields(links_->Chat(), 107).front().at(1), QStringLiteral("2"));
    // The login window being visible is not enough: the checks below read state that the clean-up
    // empties, so they hold only once it has ended.
    ASSERT_TRUE(bound_.WaitUntil("the login window shows and the clean-up has ended",
                                 [&] { return login->isVisible() && !CleanUpRunning(); }));
    // The main window is hidden but still exists, so it can be used here and in the next log-in's
    // wait without a null check.
    EXPECT_FALSE(MainWindow()->isVisible());
    EXPECT_TRUE(login->txtPwd->text().isEmpty());
    EXPECT_EQ(ShellMain().MyInfo.userId, 0);
    EXPECT_EQ(PlayerLists().PlayerCache.UpperBound(), 0);
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerNum(), 0);
    // This also covers the question that was waiting for a box: closing the others must not bring
    // it up.
    EXPECT_EQ(ShownWindows(login), QStringList{});
    EXPECT_EQ(friends->Panel().List().ListCount(), 0);
    EXPECT_TRUE(friends->lbNum->text().isEmpty());
    EXPECT_EQ(tabs.List(0).ListCount(), 0);
    EXPECT_EQ(tabs.List(1).ListCount(), 0);

    // The next account, in the same process.
    login->txtUserName->clear();
    Type(login->txtUserName, third->account);
    // The password field was found empty above, so only the account field had to be cleared before
    // typing.
    Type(login->txtPwd, third->password);
    Enter(login->txtPwd);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow()->isVisible(); }));
    EXPECT_TRUE(login->isHidden());
    EXPECT_EQ(ShellMain().MyInfo.account, third->account);
    EXPECT_EQ(ShellMain().MyInfo.userId, static_cast<int32_t>(third->userId));
    EXPECT_EQ(ShellMain().MyInfo.nickName, third->nickName);
    EXPECT_FALSE(Net().IsClosing);
    // The scenario is played anew for the second entry, before the client asks for the room.
    links_->Scenario().Play(players);
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    // The server's record spans both sessions: the first entry is the old account's, the last the
    // new one's.
    const QList<QStringList> entries = Fields(links_->Room(), 2);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.last().mid(0, 2), (QStringList{third->account, QString::number(third->userId)}));

    // The room's players once each; the friends tab holds the new account's
    // friends and none of the old one's.
    ASSERT_TRUE(bound_.WaitUntil("the room's scenario has played", [&] { return links_->Scenario().Finished(); }));
    // The server having finished does not mean the client has handled everything. Waiting for at
    // least the expected number lets surplus rows through to the exact checks below, which then
    // report them.
    ASSERT_TRUE(bound_.WaitUntil("the room's player list holds the sample's players",
                                 [&] { return tabs.List(0).ListCount() >= sample.players.size(); }));
    const QStringList roomPlayers = Keys(tabs.List(0));
    EXPECT_EQ(roomPlayers.size(), sample.players.size());
    // A set drops repeats: rows A, B, B would give 2 against 3.
    EXPECT_EQ(QSet<QString>(roomPlayers.begin(), roomPlayers.end()).size(), roomPlayers.size());
    const testkit::FriendLists lists = testkit::LoadFriendLists();
    const QList<testkit::FriendEntry> newFriends = lists.value(third->account);
    ASSERT_TRUE(bound_.WaitUntil("the friends tab holds the new account's friends",
                                 [&] { return tabs.List(1).ListCount() == newFriends.size(); }));
    const QStringList friendRows = Keys(tabs.List(1));
    for (const testkit::FriendEntry& old : lists.value(tester_.account)) {
        // A friend of both accounts must still be listed, one of the old account alone must not;
        // so the row's presence has to equal this flag.
        const bool shared = std::any_of(newFriends.begin(), newFriends.end(),
                                        [&](const testkit::FriendEntry& f) { return f.nickName == old.nickName; });
        EXPECT_EQ(friendRows.contains(old.nickName), shared) << old.nickName.toStdString();
    }
    // One connection stays: the new game link, now on the room server.
    const auto open = [](const testkit::LinkServer& server) {
        // Peers can hold links that have since closed, so only the connected ones are counted.
        return std::count_if(server.Peers().begin(), server.Peers().end(), [](const auto& p) { return p->Connected(); });
    };
    // A room link left over from the old account would make the first count 2.
    EXPECT_TRUE(bound_.WaitUntil("one room link and no game link stay open",
                                 [&] { return open(links_->Room()) == 1 && open(links_->Game()) == 0; }))
        << open(links_->Room()) << " room, " << open(links_->Game()) << " game";
}

}  // namespace
}  // namespace korvath::road

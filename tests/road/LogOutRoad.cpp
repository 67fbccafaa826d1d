// Switching the user without restarting: the log-out tells both servers,
// the next account logs in in the same process and enters the room again.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/lobby/PlayerLists.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/net/EventWait.h"

#include <QLineEdit>

namespace korvath::road {
namespace {

// The user's answer to the "changeuser" box.
MsgBoxAnswer Answer(int16_t result) {
    MsgBoxAnswer a;
    a.result = result;
    a.Tag = QStringLiteral("changeuser");
    return a;
}

// The room server's messages of one type, as field lists.
QList<QStringList> Fields(const testkit::LinkServer& server, int cmdType) {
    QList<QStringList> fields;
    for (const testkit::ServerMessage& m : server.Received()) {
        if (m.cmdType == cmdType) fields << m.fields;
    }
    return fields;
}

TEST_F(RoadLogin, ChangeUserLogsOutAndTheNextUserLogsInInTheSameProcess) {
    const std::optional<testkit::SampleAccount> third =
        testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("tester_3"));
    ASSERT_TRUE(third.has_value());
    Deployment().roomPort = links_->Room().Port();
    frmLogin* login = StartAndLogIn(tester_.account, tester_.password);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(testkit::WaitUntil([&] { return MainWindow() && MainWindow()->isVisible(); }, 5000));
    ASSERT_TRUE(testkit::WaitUntil([] { return ShellMain().MyInfo.chatId > 0; }, 5000));
    StartRoomEntry(1, 1);
    ASSERT_TRUE(testkit::WaitUntil([] { return InRoom(); }, 5000));
    const QString oldId = QString::number(tester_.userId);
    ASSERT_TRUE(testkit::WaitUntil([] { return Net().GameNet && Net().GameNet->GetConnectState() == 7; }, 15000));

    RunMsgBoxAction(Answer(0));
    // The room left, then the log-out itself; the chat server hears the user go.
    ASSERT_TRUE(testkit::WaitUntil([&] { return Fields(links_->Room(), 4).size() == 2; }, 15000)) << [&] {
        QStringList types;
        for (const testkit::ServerMessage& m : links_->Room().Received()) types << QString::number(m.cmdType);
        return (types.join(' ') + " | " + reportText_).toStdString();
    }();
    EXPECT_EQ(Fields(links_->Room(), 4), (QList<QStringList>{{oldId, "1", "1"}, {oldId, "0", "0"}}));
    ASSERT_TRUE(testkit::WaitUntil([&] { return Fields(links_->Chat(), 107).size() == 1; }, 5000));
    EXPECT_EQ(Fields(links_->Chat(), 107).front().at(1), QStringLiteral("2"));
    ASSERT_TRUE(testkit::WaitUntil([&] { return login->isVisible() && !CleanUpRunning(); }, 5000));
    EXPECT_FALSE(MainWindow()->isVisible());
    EXPECT_TRUE(login->txtPwd->text().isEmpty());
    EXPECT_EQ(ShellMain().MyInfo.userId, 0);
    EXPECT_EQ(PlayerLists().PlayerCache.UpperBound(), 0);
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerNum(), 0);

    // The next account, in the same process.
    login->txtUserName->clear();
    Type(login->txtUserName, third->account);
    Type(login->txtPwd, third->password);
    Enter(login->txtPwd);
    ASSERT_TRUE(testkit::WaitUntil([&] { return MainWindow()->isVisible(); }, 5000));
    EXPECT_TRUE(login->isHidden());
    EXPECT_EQ(ShellMain().MyInfo.account, third->account);
    EXPECT_EQ(ShellMain().MyInfo.userId, static_cast<int32_t>(third->userId));
    EXPECT_EQ(ShellMain().MyInfo.nickName, third->nickName);
    EXPECT_FALSE(ShellMain().IsClosing);
    StartRoomEntry(1, 1);
    ASSERT_TRUE(testkit::WaitUntil([] { return InRoom(); }, 5000));
    const QList<QStringList> entries = Fields(links_->Room(), 2);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.last().mid(0, 2), (QStringList{third->account, QString::number(third->userId)}));
}

}  // namespace
}  // namespace korvath::road

// The stand-in's default world as a user meets it: the world korvath-platform
// plays with its default options, assembled in this process from the same
// pieces, and a user who logs in and enters "新手区一".
#include "RoadFixture.h"

#include "client/app/Main.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmEmptyWeb.h"
#include "client/lobby/frmHostList.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomPlayer.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/ucList.h"
#include "testkit/platform/SampleWorld.h"
#include "testkit/web/WebLogFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>

namespace korvath::road {
namespace {

constexpr int16_t kSampleRoom = 11;
// The room's traffic begins at the entry; the room list's counts are fetched
// at most every 10 s.
constexpr int kBoundMs = 60000;

class SampleWorldRoad : public RoadLogin {
protected:
    SampleWorldRoad() { platformOptions_.catalogFolder = testkit::PlatformOptions{}.catalogFolder; }
    void SetUp() override {
        RoadLogin::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(platform_->StartSampleWorld(report_)) << reportText_.toStdString();
        Deployment().roomPort = links_->Room().Port();
        Deployment().videoPort = links_->Video().Port();
    }

    // The user logs in once the client's game link is up beside vip_2's, and
    // enters a room of game 1.
    void LogInAndEnter(int16_t room) {
        const size_t others = links_->Game().Peers().size();
        Main({QStringLiteral("launch")});
        frmLogin* login = LoginWindow();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(bound_.WaitUntil("the login window links to the game server beside vip_2's link", [&] {
            return links_->Game().Peers().size() == others + 1;
        })) << log_.join(QLatin1Char('\n')).toStdString();
        login->txtUserName->clear();
        login->txtPwd->clear();
        Type(login->txtUserName, tester_.account);
        Type(login->txtPwd, tester_.password);
        Enter(login->txtPwd);
        ASSERT_TRUE(bound_.WaitUntil("the main window is loaded with a chat id", [] {
            return MainWindow() && ShellMain().MyInfo.chatId > 0;
        })) << log_.join(QLatin1Char('\n')).toStdString();
        StartRoomEntry(1, room);
        ASSERT_TRUE(
            bound_.WaitUntil("the client enters the room", [room] { return InRoom() && Catalog().CurRoomId == room; }));
    }

    // The room's header and the stand-in's count agree with the players listed.
    static bool HeaderAgrees(const ucList& players, const testkit::WebLogFiles& counts, int16_t room) {
        const int listed = players.ListCount();
        return listed == counts.Count(1, room) &&
               LoadedPanel<frmEmptyWeb>().lbValue[0]->text() ==
                   QStringLiteral("%1/%2").arg(listed).arg(Catalog().CurRoom->MaxNum);
    }
};

TEST_F(SampleWorldRoad, TheSampleRoomShowsHostsLinesNoticesAndAsManyPlayersAsItsCount) {
    LogInAndEnter(kSampleRoom);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Catalog().CurRoom->bAutoHost, 0) << "a room that asks for no hosts by itself";

    // The room's hosts, the ones that are listed.
    ucList& hosts = LoadedPanel<frmHostList>().Panel().hostList();
    ASSERT_TRUE(bound_.WaitUntil("the room's host list fills", [&] { return hosts.ListCount() > 20; }))
        << hosts.ListCount();
    EXPECT_EQ(Hosts().HostListRoomId, kSampleRoom);

    // Other players' lines, a notice and a game master's line.
    QTextBrowser& talk = *LoadedPanel<frmNowChat>().RichTextBoxTalk;
    const QStringList lines{QStringLiteral("大家好，有人开黑吗？"), QStringLiteral("系统公告：今晚八点停机维护"),
                            QStringLiteral("请文明游戏，勿刷屏")};
    ASSERT_TRUE(bound_.WaitUntil("the other players' lines, the notice and the game master's line show", [&] {
        for (const QString& line : lines)
            if (!talk.toPlainText().contains(line)) return false;
        return true;
    })) << talk.toPlainText().toStdString();
    // The room's hosts change: one opens, one closes.
    ASSERT_TRUE(bound_.WaitUntil("the host list shows host 125 and no longer 124",
                                 [&] { return Keys(hosts).contains("125") && !Keys(hosts).contains("124"); }));

    // As many players as the room's header counts, the stand-in's count,
    // within the room's capacity; the user among them at the level of his
    // user box.
    ucList& players = LoadedPanel<frmRoomPlayer>().Panel().List(0);
    const QLabel& header = *LoadedPanel<frmEmptyWeb>().lbValue[0];
    const testkit::WebLogFiles& counts = platform_->World()->Counts();
    ASSERT_TRUE(bound_.WaitUntil("the player list agrees with the counts and the header",
                                 [&] { return HeaderAgrees(players, counts, kSampleRoom); }))
        << players.ListCount() << " listed, " << counts.Count(1, kSampleRoom) << " counted, header "
        << header.text().toStdString();
    EXPECT_LE(players.ListCount(), Catalog().CurRoom->MaxNum);
    EXPECT_GT(players.ListCount(), 1);
    const QStringList names = Keys(players);
    const int me = static_cast<int>(names.indexOf(ShellMain().MyInfo.nickName));
    ASSERT_GE(me, 0);
    EXPECT_EQ(players.ListItem(me)->SubItem(1)->text, QString::number(qMax<int>(1, ShellMain().MyInfo.playerinfo.level)));
}

// The room of hosts has no crowd of its own: the user entering it makes its
// count, in its header as in the stand-in's online file.
TEST_F(SampleWorldRoad, TheRoomOfHostsCountsTheUserInIt) {
    constexpr int16_t kRoomOfHosts = 10;
    LogInAndEnter(kRoomOfHosts);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Catalog().CurRoom->bAutoHost, 1);
    ucList& players = LoadedPanel<frmRoomPlayer>().Panel().List(0);
    const testkit::WebLogFiles& counts = platform_->World()->Counts();
    ASSERT_TRUE(
        bound_.WaitUntil("the player list holds the user alone and agrees with the header",
                         [&] { return players.ListCount() == 1 && HeaderAgrees(players, counts, kRoomOfHosts); }))
        << players.ListCount() << " listed, " << counts.Count(1, kRoomOfHosts) << " counted, header "
        << LoadedPanel<frmEmptyWeb>().lbValue[0]->text().toStdString();
    EXPECT_EQ(Keys(players), QStringList{ShellMain().MyInfo.nickName});
}

}  // namespace
}  // namespace korvath::road

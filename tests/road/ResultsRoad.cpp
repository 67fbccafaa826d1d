// Game results and activity rooms: the result viewer after a game, paging
// through the results since log-in with head pictures from the web host;
// the activity room page with War3's recommended rooms, their pings after
// the main window's ping pass, its categories, and entering a room from it.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/ScoreList.h"
#include "client/game/team/ResultReplies.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/frmLead.h"
#include "client/video/frmScore.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/ping/PingEcho.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/web/WebLogFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <cstdlib>

namespace korvath::road {
namespace {

// A game result as the game link delivers it (notice kind, result, player
// count, nine fields per player), through the result handler.
void ArriveResult(int result, const QList<QStringList>& players) {
    QStringList fields{QStringLiteral("1"), QString::number(result), QString::number(players.size())};
    for (const QStringList& p : players) fields << p;
    RecMsg_49(fields);
}

QStringList Player(const QString& nick, int number, int head, int vip, int side) {
    return {QStringLiteral("0"), QString::number(number), nick, QString::number(head), QStringLiteral("10"),
            QString::number(vip), QStringLiteral("0"), QStringLiteral("0"), QString::number(side)};
}

class ResultsRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        // The ping echo answers each probe 100 ms late; the replay library,
        // which the program folder holds as `launch` leaves it, pings there.
        echo_ = std::make_unique<testkit::PingEcho>(
            testkit::PingEcho::Options{0, {std::chrono::milliseconds(100)}, false});
        ASSERT_TRUE(echo_->Start());
        setenv("KORVATH_PING_PORT", std::to_string(echo_->Port()).c_str(), 1);
        const QString library = QStringLiteral("libQuillbay.so");
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QLatin1Char('/') + library,
                                program_.filePath(library)));
        files_ = std::make_unique<testkit::WebLogFiles>(web_.Host(), testkit::SampleDataFolder() + QStringLiteral("/web"));
        Scores() = {};
    }
    void TearDown() override {
        Scores() = {};
        RoadLogin::TearDown();
        unsetenv("KORVATH_PING_PORT");
    }


    std::unique_ptr<testkit::PingEcho> echo_;
    std::unique_ptr<testkit::WebLogFiles> files_;
};

TEST_F(ResultsRoad, EachResultOpensTheViewerOnItAndTheUserPagesBack) {
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(LoadForm(QStringLiteral("frmscore")));
    auto* score = qobject_cast<frmScore*>(LoadedForm("frmscore"));
    ASSERT_NE(score, nullptr);
    const QString missing = QDir(platform::ProgramFolder()).filePath(QStringLiteral("UserHeadPhoto/10002.gif"));
    ASSERT_FALSE(QFile::exists(missing));

    // Three against two, side 1 won; 10002's picture is not cached yet (the
    // user's own, 9999, came with the log-in).
    ArriveResult(1, {Player(QStringLiteral("风之子"), 10086, 10002, 3, 1), Player(QStringLiteral("夜行者"), 10087, 1, 0, 2),
                     Player(QStringLiteral("剑圣无双"), 10088, 1, 0, 1), Player(QStringLiteral("月影"), 10089, 1, 1, 2),
                     Player(QStringLiteral("兽王"), 10090, 1, 0, 1)});
    EXPECT_TRUE(score->isVisible());
    EXPECT_EQ(score->lbpagenum->text(), QStringLiteral("1/1"));
    EXPECT_EQ(score->lblinfo1[5]->text(), QStringLiteral("昵称：风之子"));
    EXPECT_EQ(score->lblinfo4[5]->text(), QStringLiteral("vip  ：3"));
    const QImage placeholder = score->imgHead[5]->pixmap().toImage();
    // The web host's picture arrives into its place.
    ASSERT_TRUE(bound_.WaitUntil("the web host's head picture replaces the placeholder",
                                 [&] { return score->imgHead[5]->pixmap().toImage() != placeholder; }));
    EXPECT_TRUE(QFile::exists(missing));
    const QString headPath = QStringLiteral("/battle/2010/head/10002.gif");
    const int fetched = web_.Host().Hits(headPath);
    EXPECT_GE(fetched, 1);

    // The next results each open the viewer on the newest.
    ArriveResult(0, {Player(QStringLiteral("冰封王座"), 20001, 9999, 0, 2), Player(QStringLiteral("暗夜精灵"), 20002, 1, 0, 1)});
    EXPECT_EQ(score->lbpagenum->text(), QStringLiteral("2/2"));
    ArriveResult(3, {Player(QStringLiteral("掉线玩家"), 30001, 1, 0, 1)});
    EXPECT_EQ(score->lbpagenum->text(), QStringLiteral("3/3"));
    Click(score->imgScoreBut[3]);
    EXPECT_EQ(score->lbpagenum->text(), QStringLiteral("2/3"));
    EXPECT_EQ(score->lblinfo1[0]->text(), QStringLiteral("昵称：冰封王座"));
    Click(score->imgScoreBut[3]);
    EXPECT_EQ(score->lbpagenum->text(), QStringLiteral("1/3"));
    EXPECT_EQ(score->imgHead[5]->pixmap().toImage().size(), placeholder.size());
    EXPECT_NE(score->imgHead[5]->pixmap().toImage(), placeholder);
    Click(score->imgScoreBut[0]);
    EXPECT_FALSE(score->isVisible());
    EXPECT_EQ(web_.Host().Hits(headPath), fetched) << "a cached head is not fetched again";
}

TEST_F(ResultsRoad, TheActivityPageShowsPingsSwitchesCategoriesAndEntersARoom) {
    Deployment().roomPort = links_->Room().Port();
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    // The main window's ping pass: server 1 is the echo, 3 is silent.
    ASSERT_TRUE(bound_.WaitUntil("the ping pass measures server 1", [] {
        const GameInfo* war3 = Catalog().GameList.at(FindGameIdx(Catalog().War3GameId));
        return war3 && war3->ping.size() > 1 && war3->ping[1] < 300;
    }));

    ASSERT_TRUE(LoadForm(QStringLiteral("frmlead")));
    ASSERT_TRUE(CallForm("frmlead", "Display"));
    auto* lead = qobject_cast<frmLead*>(LoadedForm("frmlead"));
    ASSERT_TRUE(lead && lead->isVisible());
    ucList& rows = lead->uclInfo->List();
    const auto row = [&rows](const QString& key) -> ucList::Row {
        for (int r = 0; r < rows.ListCount(); ++r)
            if (rows.ListItem(r)->Key == key) return rows.ListItem(r);
        return {};
    };
    // The recommended gold rooms: "金币房" on servers 1 and 3, "金币高手" on 3.
    ASSERT_TRUE(row(QStringLiteral("1_3")) && row(QStringLiteral("1_4")));
    EXPECT_EQ(row(QStringLiteral("1_3"))->SubItem(1)->text, QStringLiteral("金币房"));
    EXPECT_EQ(row(QStringLiteral("1_3"))->SubItem(0)->text, QStringLiteral("全天"));
    EXPECT_TRUE(row(QStringLiteral("1_3"))->SubItem(4)->text.endsWith(QStringLiteral("ms")));
    EXPECT_EQ(row(QStringLiteral("1_4"))->SubItem(4)->text, QStringLiteral("N/A"));
    EXPECT_EQ(web_.Host().Hits(QStringLiteral("/battle/dotamanage/weblog/act/g1.xml")) > 0, true);

    // Prize type 3 (button 3), then back to the recommended rooms.
    Click(lead->ibtnFun[3]);
    EXPECT_EQ(lead->Page().Tag, QStringLiteral("4"));
    EXPECT_FALSE(row(QStringLiteral("1_3")));
    Click(lead->ibtnFun[0]);
    EXPECT_EQ(lead->Page().Tag, QStringLiteral("1"));

    // A double click on "金币房", 100 ms away, asks first; OK enters it.
    int index = 0;
    while (index < rows.ListCount() && rows.ListItem(index)->Key != QStringLiteral("1_3")) ++index;
    ASSERT_LT(index, rows.ListCount());
    const QPointF at(300, index * 30 + 15);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, lead->uclInfo->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lead->uclInfo, &event);
    }
    EXPECT_EQ(lead->LblName->text(), QStringLiteral("金币房"));
    frmMsgBox* warning = ShownBox(QStringLiteral("该房间延迟严重，您确定进入吗？"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(links_->Room().Received().isEmpty());
    Click(warning->ibtnOK);
    ASSERT_TRUE(
        bound_.WaitUntil("the room server receives the entry", [&] { return !links_->Room().Received().isEmpty(); }));
    EXPECT_EQ(links_->Room().Received().front().cmdType, 2);
    ASSERT_TRUE(bound_.WaitUntil("the client enters the room", [&] { return InRoom(); }));
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("金币房"));
    EXPECT_FALSE(lead->isVisible()) << "the entry hides the page";
}

}  // namespace
}  // namespace korvath::road

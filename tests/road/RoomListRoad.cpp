// The room list after the login: counts, captions and pings from the
// platform's web files and the ping echo, kept current while it shows.
#include "RoadFixture.h"

#include "client/shell/WebPopup.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/GetPingPicByPingValue.h"
#include "client/catalog/RoomRows.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/WebFileRequests.h"
#include "client/social/widgets/frmFace.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomList.h"
#include "client/net/NW_clsNetWork.h"
#include "client/shell/WebPopup.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/app/MainWindowLogic.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/fileDownload.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/clock/FakeClock.h"
#include "testkit/ping/PingEcho.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/web/WebLogFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextBrowser>
#include <cstdlib>

namespace korvath::road {
namespace {

using testkit::WebLogFault;
using Kind = testkit::WebLogFiles::Kind;

class RoomListRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        // The ping echo answers each probe at once, well inside the 500 ms a
        // probe may take even on a loaded machine; the replay library, which
        // the program folder holds as `launch` leaves it, pings there.
        StartEcho(std::chrono::milliseconds(0));
        const QString library = QStringLiteral("libQuillbay.so");
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QLatin1Char('/') + library,
                                program_.filePath(library)));
        files_ = std::make_unique<testkit::WebLogFiles>(web_.Host(), testkit::SampleDataFolder() + QStringLiteral("/web"));
    }
    void TearDown() override {
        RoadLogin::TearDown();
        unsetenv("KORVATH_PING_PORT");
    }

    // An echo answering each probe `delay` late, in place of the former one;
    // the replay library looks for it when it loads.
    void StartEcho(std::chrono::milliseconds delay) {
        echo_ = std::make_unique<testkit::PingEcho>(testkit::PingEcho::Options{0, {delay}, false});
        ASSERT_TRUE(echo_->Start());
        setenv("KORVATH_PING_PORT", std::to_string(echo_->Port()).c_str(), 1);
    }
    // The row of room `room` of War3, or none.
    static ucList::Row Row(frmRoomList& list, int room) {
        ucList& rows = list.lvRoom->List();
        for (int r = 0; r < rows.ListCount(); ++r) {
            if (rows.ListItem(r)->Key == QStringLiteral("Game1_R%1").arg(room)) return rows.ListItem(r);
        }
        return {};
    }
    // Whether the main window's download control has a request running.
    static bool Downloading() {
        const fileDownload& down = MainWindow()->Logic().httpDown();
        for (int i = 0; i < down.SlotCount(); ++i) {
            if (down.Slot(i).busy) return true;
        }
        return false;
    }
    static QString Cell(frmRoomList& list, int room, int column) {
        const ucList::Row row = Row(list, room);
        return row ? row->SubItem(column)->text : QStringLiteral("<no row>");
    }

    std::unique_ptr<testkit::PingEcho> echo_;
    std::unique_ptr<testkit::WebLogFiles> files_;
};

TEST_F(RoomListRoad, TheFirstWebFilesAndPingsFillTheRoomListAndItFollowsTheCounts) {
    platform::FakeClock clock(5000000);
    files_->SetCount(1, 11, 77);
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    frmRoomList& list = LoadedPage<frmRoomList>();
    list.Display();

    // The first requests of the main window: counts and captions.
    ASSERT_TRUE(bound_.WaitUntil("the room list shows room 11's count", [&] {
        return Cell(list, 11, 2) == QStringLiteral("77/100");
    })) << Cell(list, 11, 2).toStdString();
    ASSERT_TRUE(bound_.WaitUntil("the room list shows room 53 ended",
                                 [&] { return Cell(list, 53, 5) == QStringLiteral("已结束"); }));
    EXPECT_EQ(Cell(list, 2, 2), QStringLiteral("95/100"));
    EXPECT_EQ(Row(list, 53)->SubItem(1)->ForeColor, kRoomEndedColour);
    EXPECT_EQ(Row(list, 51)->SubItem(1)->ForeColor, kRoomRowColour);
    EXPECT_TRUE(Cell(list, 51, 5).endsWith(QStringLiteral("分钟后结束"))) << Cell(list, 51, 5).toStdString();
    EXPECT_TRUE(Cell(list, 52, 5).endsWith(QStringLiteral("开始"))) << Cell(list, 52, 5).toStdString();
    EXPECT_EQ(Cell(list, 51, 8), QStringLiteral("晋级复赛"));

    // The ping pass of the load: servers on 127.0.0.1 answer through the
    // echo, the others not at all. The picture is the one of the time shown.
    const auto measured = [&](int room) {
        const QString cell = Cell(list, room, 7);
        return cell.endsWith(QStringLiteral("ms")) ? cell.chopped(2).toInt() : -1;
    };
    // The pass pings server after server, and each silent one holds the next
    // for its whole timeout: on a loaded machine that adds up, and a probe
    // that itself waits past its 500 ms shows "N/A". Then the user refreshes,
    // as often as it takes; the refresh pings again once two seconds have
    // passed since the last pass, which here go by on the pass's own record
    // so that the page's other timers keep the fake clock's time.
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    const auto pingedOrRefreshed = [&] {
        if (measured(11) >= 0 && measured(1) >= 0) return true;
        const bool silent = Cell(list, 11, 7) == QStringLiteral("N/A") || Cell(list, 1, 7) == QStringLiteral("N/A");
        if (silent && sinceRefresh.elapsed() >= 3000) {
            PingPass().LastPingTime = clock.TickMs() - 2000;
            list.butRoom_Click(0);
            sinceRefresh.restart();
        }
        return false;
    };
    ASSERT_TRUE(bound_.WaitUntil("room 11 and room 1 are pinged", pingedOrRefreshed))
        << Cell(list, 11, 7).toStdString();
    for (int room : {11, 1}) {  // room 1 ("1,2") shows its better server
        SCOPED_TRACE(room);
        ASSERT_GE(measured(room), 0);
        EXPECT_EQ(Row(list, room)->SubItem(6)->Picture,
                  SkinImageList().Picture(GetPingPicByPingValue(static_cast<int16_t>(measured(room)))));
    }
    ASSERT_TRUE(bound_.WaitUntil("the ping echo receives a probe", [&] { return echo_->ProbesReceived() > 0; }));
    EXPECT_EQ(Cell(list, 2, 7), QStringLiteral("N/A"));
    EXPECT_EQ(Cell(list, 4, 7), QStringLiteral("N/A"));
    EXPECT_EQ(Row(list, 4)->SubItem(6)->Picture, SkinImageList().Picture(QStringLiteral("reuse\\ping5.ico")));

    // A count changed on the stand-in shows once ten seconds have passed:
    // the state timer asks at every tick, the limit lets one request through.
    const QString online = QStringLiteral("/battle/dotamanage/weblog/online/g1.xml");
    const int asked = web_.Host().Hits(online);
    files_->SetCount(1, 11, 78);
    const auto tick = [&] {
        clock.Advance(500);
        DownLoadOnlineFile(Catalog().War3GameId);
        DownLoadActFile(Catalog().War3GameId);
    };
    ASSERT_TRUE(bound_.WaitUntil("the activity file's download ends", [] { return !Downloading(); }));
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(clock.TickMs() - 5000000, 10000u);
    EXPECT_FALSE(Downloading());
    tick();
    EXPECT_TRUE(Downloading());
    ASSERT_TRUE(bound_.WaitUntil("the room list shows room 11's new count",
                                 [&] { return Cell(list, 11, 2) == QStringLiteral("78/100"); }));
    EXPECT_EQ(web_.Host().Hits(online), asked + 1);

    // A missing file and a cut one change nothing; the next good one does.
    files_->SetCount(1, 11, 79);
    for (const WebLogFault fault : {WebLogFault::NotFound, WebLogFault::Cut}) {
        files_->SetFault(Kind::Online, fault);
        const int before = web_.Host().Hits(online);
        for (int i = 0; i < 21; ++i) tick();
        ASSERT_TRUE(bound_.WaitUntil("the activity file's download ends", [] { return !Downloading(); }));
        EXPECT_EQ(web_.Host().Hits(online), before + 1);
        EXPECT_EQ(Cell(list, 11, 2), QStringLiteral("78/100")) << static_cast<int>(fault);
    }
    files_->SetFault(Kind::Online, WebLogFault::None);
    for (int i = 0; i < 21; ++i) tick();
    ASSERT_TRUE(bound_.WaitUntil("the room list shows room 11's newest count",
                                 [&] { return Cell(list, 11, 2) == QStringLiteral("79/100"); }));
}

// The quick room button opens the room list; a double click on "新手区",
// whose server answers 100 ms late, warns first, and OK enters the room; a
// line typed there with a face reaches another player in the room.
TEST_F(RoomListRoad, ADoubleClickOnASlowRoomWarnsAndOkEntersIt) {
    // 150 ms: over the 90 ms that warn, and inside the 500 ms a probe may take.
    StartEcho(std::chrono::milliseconds(150));
    Deployment().roomPort = links_->Room().Port();
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    // "我的赛事" shows its page in the popup; the quick room button hides it.
    Click(MainWindow()->iButLead);
    auto* popup = MainWindow()->findChild<WebPopup*>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    Click(MainWindow()->imgRoom[0]);
    EXPECT_FALSE(popup->isVisible());
    auto* list = qobject_cast<frmRoomList*>(ShellMain().CurPage.data());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(bound_.WaitUntil("the room list shows room 1's ping",
                                 [&] { return Cell(*list, 1, 7).endsWith(QStringLiteral("ms")); }));

    // The row of "新手区", double-clicked where it is drawn.
    ucList& rows = list->lvRoom->List();
    int index = 0;
    while (index < rows.ListCount() && rows.ListItem(index)->Key != QStringLiteral("Game1_R1")) ++index;
    ASSERT_LT(index, rows.ListCount());
    ASSERT_LT(index, 19);  // on the first screen
    const QPointF at(100, index * 25 + 12);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, list->lvRoom->mapToGlobal(at), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->lvRoom, &event);
    }
    frmMsgBox* warning = nullptr;
    for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
        frmMsgBox* box = MsgBoxAt(slot);
        if (box && box->isVisible() && box->lblNote->text() == QStringLiteral("该房间延迟严重，您确定进入吗？")) warning = box;
    }
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(links_->Room().Received().isEmpty());
    Click(warning->ibtnOK);
    ASSERT_TRUE(
        bound_.WaitUntil("the room server receives the entry", [&] { return !links_->Room().Received().isEmpty(); }));
    EXPECT_EQ(links_->Room().Received().front().cmdType, 2);
    EXPECT_EQ(links_->Room().Received().front().fields.mid(0, 1), QStringList{"tester_1"});
    ASSERT_TRUE(bound_.WaitUntil("the client enters the room", [&] { return InRoom(); }));
    EXPECT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));

    // A second player in the room hears what the user types there: "你好",
    // face image 4 from the picker, Enter.
    auto second = std::make_shared<NW_clsNetWork>(tables_);
    QStringList heard;
    second->SetReceiveMessage([&heard](int cmdType, int, const QStringList& Msg) {
        if (cmdType == 6) heard << Msg.join(QLatin1Char('|'));
    });
    second->Connect(QStringLiteral("127.0.0.1"), links_->Room().Port());
    ASSERT_TRUE(bound_.WaitUntil("the second link connects to the room server",
                                 [&] { return second->GetConnectState() == 7; }));
    second->SendMessage(2, QStringList{"vip_2", "1002", "1", "1", "0"}.join(QChar(0)));
    const auto secondEntered = [&] {
        for (const testkit::ServerMessage& m : links_->Room().Received()) {
            if (m.cmdType == 2 && m.fields.value(0) == QLatin1String("vip_2")) return true;
        }
        return false;
    };
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the second player's entry", secondEntered));

    frmNowChat& chat = LoadedPanel<frmNowChat>();
    ASSERT_TRUE(chat.isVisible());
    Type(chat.txtSpeak, QStringLiteral("你好"));
    chat.ImageFace_Click();
    ASSERT_TRUE(chat.PictureFrame->isVisible());
    frmFace::Loaded().imgs_Click(4);
    EXPECT_EQ(chat.txtSpeak->text(), QStringLiteral("你好\\05"));
    Enter(chat.txtSpeak);
    ASSERT_TRUE(bound_.WaitUntil("the second player hears the user's line", [&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{QStringLiteral("3|tester_1|你好\\05 ")});
    const testkit::ServerMessage& line = links_->Room().Received().last();
    EXPECT_EQ(line.cmdType, 6);
    EXPECT_EQ(line.fields, (QStringList{QString::number(tester_.userId), "3", QStringLiteral("你好\\05 ")}));

    // The room's copy comes back to the user too: his line shows with its
    // face under his name, and only now does the input empty.
    ASSERT_TRUE(
        bound_.WaitUntil("the room's copy of the line comes back", [&] { return chat.txtSpeak->text().isEmpty(); }));
    const QString view = chat.RichTextBoxTalk->toPlainText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("tester_1\\[\\d\\d:\\d\\d:\\d\\d\\]:你好\\x{FFFC} \\n")).match(view).hasMatch())
        << view.toStdString();
}

}  // namespace
}  // namespace korvath::road

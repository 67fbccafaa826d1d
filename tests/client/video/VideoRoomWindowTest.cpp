// The video room page in the real main window, filled from the sample
// room's video list as message 57 brings it.
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/VideoInfos.h"
#include "client/ui/widgets/iButton.h"
#include "client/video/VideoPageCalls.h"
#include "client/app/VideoPageWindowBinding.h"
#include "client/video/VideoReplies.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/video/frmVideoRoom.h"
#include "platform/clock/Clock.h"
#include "testkit/room/SampleRoom.h"

#include <QLabel>

namespace korvath::test {
namespace {

// Room 7 of game 1 is the current room in every test. Message boxes are collected in boxes_ as
// text, so a refusal can be counted.
class VideoRoomWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        LoadAndShow();
        // Comes before FindGameRoom, which looks the room up in the game data; the assertion stops
        // the test if room 7 is not found.
        Init_Game_Info();
        CatalogState& catalog = Catalog();
        catalog.CurGameId = 1;
        catalog.CurRoomId = 7;
        catalog.CurRoom = FindGameRoom(1, 7);
        ASSERT_TRUE(catalog.CurRoom);
        ShellMain().MyInfo.playerinfo.seat = 7;
        InstallVideoPageWindows();
        VideoInfos().VideoListKind = 2;
        SetMessageBoxPool([this](const MsgBoxRequest& box) { boxes_ << box.text; });
    }
    void TearDown() override {
        // Also drops a startVideo callback set by a test, which refers to that test's local
        // variables.
        VideoInfos() = {};
        // The page callbacks lead to the windows, so they are emptied before the base fixture
        // takes the windows down.
        InstallVideoPageCalls({});
        MainWindowFixture::TearDown();
    }

    // Message 57 with the sample room's videos.
    static void ListArrives() {
        // A fixed time gives the same list on every run, so the rows can be compared as exact
        // text.
        const testkit::SampleRoomData room = testkit::SampleRoom(1780000000);
        QStringList fields{"0", QString::number(room.videos.size())};
        for (const testkit::SampleVideo& v : room.videos) fields += v.Fields();
        RecMsg_57(fields);
    }

    // The row's key comes first, then its cells, so value(1) is the first cell and value(3) the
    // length.
    static QStringList Row(const ucList& list, int16_t index) {
        const ucList::Row row = list.ListItem(index);
        QStringList cells{row->Key};
        for (int c = 0; c < row->Count(); ++c) cells << row->SubItem(c)->text;
        return cells;
    }

    QStringList boxes_;
};

TEST_F(VideoRoomWindowTest, TheListFillsOnlyWhileThePageIsShown) {
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    EXPECT_TRUE(IsSubFormClassed(&page)) << "the load subclasses the page";
    ListArrives();
    // The videos are in VideoInfos() by now; only the page's rows are still missing.
    EXPECT_EQ(page.vList->List().ListCount(), 0) << "a loaded hidden page is not refilled";

    page.Display();
    ListArrives();
    const ucList& list = page.vList->List();
    ASSERT_EQ(list.ListCount(), VideoInfos().VideoInfoCount());
    // Rows count from 0 but their keys from 1, so row 0 has key 1 and row 4 key 5.
    EXPECT_EQ(Row(list, 0), (QStringList{"1", "【直播】", "天下无敌的剑圣啊 vs 小明的主机", "29分钟", "10", "双击观看"}));
    EXPECT_EQ(Row(list, 4), (QStringList{"5", "【录像】", "昨晚的决赛录像", "1小时", "10", "双击观看"}));
    // The row says 录像 for kind 5, although StartGameVideo puts no word before such a video's
    // title.
    EXPECT_EQ(Row(list, 7).value(1), QStringLiteral("【录像】")) << "kind 5";
    EXPECT_EQ(Row(list, 8).value(3), QStringLiteral("59秒"));

    RecMsg_57({"0", "0"});
    EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(VideoRoomWindowTest, ADoubleClickStartsTheRowsVideo) {
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    page.Display();
    ListArrives();
    std::vector<int16_t> started;
    // Replaces the real start, so the test sees which video was asked for without War3 or a
    // server.
    VideoInfos().startVideo = [&](int gameType, int16_t index) {
        EXPECT_EQ(gameType, 1);
        started.push_back(index);
    };
    // Row 4 counts from 0 and the started index from 1, hence 5. The row must be selected first,
    // because the signal itself carries no row.
    page.vList->List().SetSelectItem(4);
    emit page.vList->ItemDblClick();
    EXPECT_EQ(started, std::vector<int16_t>{5});
}

TEST_F(VideoRoomWindowTest, DisplayWhileCurrentChangesNothingAndBackLeavesTheRoom) {
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    page.Display();
    EXPECT_EQ(ShellMain().CurPage.data(), &page);
    EXPECT_EQ(frm->lblRoomTitle[2]->text(), QStringLiteral(" 录像厅 "));
    // With another room set, a Display that ran in full could change the title. It stays the same
    // because the page is already the current one.
    Catalog().CurRoom = FindGameRoom(1, 2);
    page.Display();
    EXPECT_EQ(frm->lblRoomTitle[2]->text(), QStringLiteral(" 录像厅 "));
    Catalog().CurRoom = FindGameRoom(1, 7);

    // War3 being started for the room's game keeps the user in the room.
    GameInfo& war3 = *Catalog().GameList.Write(FindGameIdx(1));
    // In state 2 the back button shows one message box and leaves room and page alone. In state 0
    // it clears the room, hides the page and makes the main window current.
    war3.runState = 2;
    Click(*page.btnBack);
    EXPECT_EQ(Catalog().CurRoomId, 7);
    EXPECT_EQ(ShellMain().CurPage.data(), &page);
    EXPECT_EQ(boxes_.size(), 1);

    war3.runState = 0;
    Click(*page.btnBack);
    EXPECT_EQ(Catalog().CurRoomId, 0);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(ShellMain().CurPage.data(), frm.get());
}

TEST_F(VideoRoomWindowTest, Screenshot) {
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    page.Display();
    // The main window's back tag stays up when the user comes here from a
    // room; the page's own back button must not read as part of it.
    mainwindow::SetBackVisible(true);
    ListArrives();
    ucListWidget& list = *page.vList;
    list.List().SetSelectItem(4);
    // y = 26 * 2 + 10 = 62 lies in the third 26-pixel band, away from selected row 4, so the
    // picture shows a hovered and a selected row together.
    SendMouse(list, QEvent::MouseMove, QPointF(200, 26 * 2 + 10), list.mapToGlobal(QPointF(200, 26 * 2 + 10)),
              Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("video_room_page")).isEmpty());
}

}  // namespace
}  // namespace korvath::test

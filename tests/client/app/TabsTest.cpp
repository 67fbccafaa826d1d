/*
 * Checks how the main window's three title tabs, its page area and its back button move between
 * pages. The fixture loads and shows the window, sets a current room and catches message boxes in
 * a list. Tests open pages through Display, set tabs directly through SetRoomTitle or click the
 * labels, then read the result from the widgets and from the shared ShellMain() state. There
 * CurPage names the current page and TabForms holds the page behind a tab.
 */
#include "MainWindowFixture.h"
#include "client/catalog/GameTable.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmRoomList.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/video/frmVideoRoom.h"

#include <QLabel>

namespace korvath::test {
namespace {

// Returns the colour the caption is drawn in, not its text, read from the label's palette.
QColor Caption(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

class TabsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        LoadAndShow();
        // The handler only stores the request and never answers it, so a question leaves the
        // program waiting on the page that asked.
        SetMessageBoxPool([this](const MsgBoxRequest& request) { boxes << request; });
        auto room = std::make_shared<cls_room>();
        room->roomName = QStringLiteral("新手区");
        // Display of the room page builds its tab caption from this name with a space on both
        // sides, so the room must be set before that page opens.
        Catalog().CurRoom = room;
    }
    // First x to the right of the tab's caption: a label at x 10 that is 50 wide gives 60.
    int End(int tab) const { return frm->lblRoomTitle[tab]->x() + frm->lblRoomTitle[tab]->width(); }
    // Qt's isVisible also needs the parents to be shown, so this is true only while the main
    // window itself is on screen.
    bool TabShown(int tab) const { return frm->lblRoomTitle[tab]->isVisible() && frm->imgRoomTitle[tab]->isVisible(); }
    // The picture is identified by the path kept in the label's skinPath property, so no pixels
    // need comparing.
    QString TabPicture(int tab) const { return frm->imgRoomTitle[tab]->property("skinPath").toString(); }

    QList<MsgBoxRequest> boxes;
};

TEST_F(TabsTest, TheMainPageShowsTabZeroSelectedWithoutBackButton) {
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(ShellMain().CurPage, frm.get());
    EXPECT_TRUE(TabShown(0));
    EXPECT_FALSE(TabShown(1));
    EXPECT_FALSE(TabShown(2));
    EXPECT_EQ(frm->lblRoomTitle[0]->text(), QStringLiteral(" Korvath对战平台 "));
    EXPECT_EQ(Caption(frm->lblRoomTitle[0]), QColor(200, 255, 255));
    EXPECT_EQ(TabPicture(0), QStringLiteral("frmmain\\bigtag2.gif"));
    EXPECT_EQ(frm->imgRoomTitle[0]->x(), frm->lblRoomTitle[0]->x());
    EXPECT_EQ(frm->imgRoomTitle[0]->width(), frm->lblRoomTitle[0]->width());
    EXPECT_FALSE(frm->lblBack->isVisible());
}

TEST_F(TabsTest, LaysTheTabsOutThreePixelsApartWithHiddenTabsCountingZero) {
    QObject roomList, roomPage;
    frm->Tabs().SetRoomTitle(2, QStringLiteral(" 新手区 "), &roomPage);
    // Both gaps are kept around the empty tab: tab 1 would start at End(0) + 3 with width 0, so
    // tab 2 starts at End(0) + 3 + 0 + 3.
    EXPECT_EQ(frm->lblRoomTitle[2]->x(), End(0) + 6) << "tab 1 hidden counts as zero width";
    EXPECT_EQ(frm->lblRoomTitle[1]->width(), 0);

    // Giving tab 1 a caption also pushes tab 2 to the right, and it moves the selection to tab 1,
    // the last one set.
    frm->Tabs().SetRoomTitle(1, QStringLiteral(" 比赛场 "), &roomList);
    EXPECT_EQ(frm->lblRoomTitle[1]->x(), End(0) + 3);
    EXPECT_EQ(frm->lblRoomTitle[2]->x(), End(1) + 3);
    EXPECT_EQ(frm->imgRoomTitle[1]->geometry().left(), frm->lblRoomTitle[1]->x());
    EXPECT_EQ(frm->imgRoomTitle[2]->width(), frm->lblRoomTitle[2]->width());
    EXPECT_EQ(Caption(frm->lblRoomTitle[1]), QColor(200, 255, 255));
    EXPECT_EQ(TabPicture(1), QStringLiteral("frmmain\\smalltag2.gif"));
    // The digit before .gif tells the state, 2 for selected and 1 for not. Tabs 0 and 2 use the
    // big picture and tab 1 the small one.
    for (int tab : {0, 2}) {
        EXPECT_EQ(Caption(frm->lblRoomTitle[tab]), QColor(0, 255, 255)) << tab;
        EXPECT_EQ(TabPicture(tab), QStringLiteral("frmmain\\bigtag1.gif")) << tab;
    }
    EXPECT_EQ(ShellMain().TabForms[1], &roomList);
    EXPECT_EQ(ShellMain().TabForms[2], &roomPage);

    // Taken while tab 1 still has its width, so the check after hiding would catch a fresh layout
    // that closed the gap.
    const int tab2Left = frm->lblRoomTitle[2]->x();
    frm->Tabs().SetRoomTitle(1, QString(), nullptr);
    EXPECT_FALSE(TabShown(1));
    EXPECT_EQ(frm->lblRoomTitle[2]->x(), tab2Left) << "hiding a tab moves nothing";
    EXPECT_EQ(ShellMain().TabForms[1], nullptr);
}

TEST_F(TabsTest, AnIndexOutsideTheTabsChangesNothing) {
    QObject page;
    const auto before = ShellMain().TabForms;
    // The valid indexes are 0 to 2, so 3 and -1 are the nearest ones outside. The selection must
    // hold too: tab 0 keeps its selected colour.
    for (int16_t index : {int16_t(3), int16_t(-1)}) {
        frm->Tabs().SetRoomTitle(index, QStringLiteral("x"), &page);
        for (int tab = 0; tab < 3; ++tab) EXPECT_NE(frm->lblRoomTitle[tab]->text(), QStringLiteral("x"));
        EXPECT_EQ(ShellMain().TabForms, before);
        EXPECT_EQ(Caption(frm->lblRoomTitle[0]), QColor(200, 255, 255));
    }
}

TEST_F(TabsTest, CaptionsArePlainText) {
    QObject page;
    frm->Tabs().SetRoomTitle(2, QStringLiteral("<b>A&B</b>"), &page);
    EXPECT_EQ(frm->lblRoomTitle[2]->textFormat(), Qt::PlainText);
    EXPECT_EQ(frm->lblRoomTitle[2]->text(), QStringLiteral("<b>A&B</b>"));
    // The markup counts as visible characters, so the label must be wider than the bare letters
    // AB, the width left if tags and ampersand were swallowed.
    EXPECT_GT(frm->lblRoomTitle[2]->width(), frm->fontMetrics().horizontalAdvance(QStringLiteral("AB")));
}

TEST_F(TabsTest, DisplayOfTheCurrentMainPageTouchesNothing) {
    frmRoomList& roomList = LoadedPage<frmRoomList>();
    frm->Tabs().SetRoomTitle(1, QStringLiteral(" 比赛场 "), &roomList);
    // SetRoomTitle has just selected tab 1, so tab 0 is selected again before the picture is
    // noted.
    frm->Tabs().SelectRoomTitle(0);
    const QString picture = TabPicture(1);
    // A plain show() bypasses Display, so the main page stays CurPage while the room list is
    // showing. If Display(0, 0) ran a real page change, the room list would be hidden.
    roomList.show();
    frm->hide();
    frm->Tabs().Display(0, 0);
    EXPECT_TRUE(frm->isVisible()) << "only shows the hidden window";
    EXPECT_FALSE(roomList.isHidden()) << "no ShutDown";
    EXPECT_EQ(TabPicture(1), picture);
    EXPECT_EQ(ShellMain().CurPage, frm.get());
}

// A window shown inside the main window (here standing for the settings)
// stays above the page that opens after it, rather than behind it with only
// its edges in sight; a hidden one is left where it is.
TEST_F(TabsTest, APageOpensUnderTheWindowsShownInTheMainWindow) {
    QWidget settings(frm.get());
    settings.setGeometry(20, 175, 620, 375);
    QWidget hidden(frm.get());
    // The registry is how the opening page finds these windows. Both live on this test's stack, so
    // their entries are removed before they are destroyed.
    ProgramWindows().Forms.insert(QStringLiteral("frmsettings"), &settings);
    ProgramWindows().Forms.insert(QStringLiteral("frmhidden"), &hidden);
    settings.show();
    hidden.hide();
    LoadedPage<frmRoomList>().Display();
    // Qt keeps child widgets in stacking order, the last one in front. Both windows were created
    // after picbg and so began above it; the hidden one ends up below because picbg was raised and
    // only the shown window was raised again.
    const QObjectList order = frm->children();
    EXPECT_GT(order.indexOf(&settings), order.indexOf(frm->picbg)) << "above the page area";
    EXPECT_LT(order.indexOf(&hidden), order.indexOf(frm->picbg));
    ProgramWindows().Forms.remove(QStringLiteral("frmsettings"));
    ProgramWindows().Forms.remove(QStringLiteral("frmhidden"));
}

TEST_F(TabsTest, TabsAndTheBackButtonSwitchPages) {
    frmRoomList& roomList = LoadedPage<frmRoomList>();
    roomList.Display();
    EXPECT_EQ(ShellMain().CurPage, &roomList);
    EXPECT_TRUE(frm->picbg->isVisible());
    EXPECT_TRUE(frm->lblBack->isVisible());
    EXPECT_EQ(frm->lblRoomTitle[1]->text(), QStringLiteral(" 比赛场 "));

    // Choosing tab 0 leaves the room list's tab usable, so the next click brings the same page
    // back. The back button goes further and removes the tab.
    Click(*frm->lblRoomTitle[0]);
    EXPECT_EQ(ShellMain().CurPage, frm.get());
    EXPECT_FALSE(roomList.isVisible());
    EXPECT_FALSE(frm->picbg->isVisible());
    Click(*frm->lblRoomTitle[1]);
    EXPECT_EQ(ShellMain().CurPage, &roomList);
    EXPECT_TRUE(roomList.isVisible());

    Click(*frm->lblBack);
    EXPECT_EQ(ShellMain().CurPage, frm.get());
    // SetUp has set CurRoom, yet the tab still goes. In the next test it stays, because there tab
    // 2 has a page.
    EXPECT_FALSE(TabShown(1)) << "no room: the room-list tab goes";
    EXPECT_EQ(ShellMain().TabForms[1], nullptr);
    EXPECT_FALSE(frm->lblBack->isVisible());
}

TEST_F(TabsTest, BackClosesTheHelpPageFirstAndKeepsTheRoomListTabWhileARoomIsOpen) {
    frmRoomList& roomList = LoadedPage<frmRoomList>();
    frmCommon& room = LoadedPage<frmCommon>();
    roomList.Display();
    frmpicHelp0& help = LoadedPage<frmpicHelp0>();
    help.Display(1);
    // Help lies over the room list without becoming CurPage, so the first press only uncovers the
    // list and a second one is needed to leave it.
    Click(*frm->lblBack);
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(roomList.isVisible());
    EXPECT_EQ(ShellMain().CurPage, &roomList);
    EXPECT_TRUE(frm->lblBack->isVisible()) << "tab 1 has a page";

    frm->Tabs().SetRoomTitle(2, QStringLiteral(" 新手区 "), &room);
    // Setting tab 2 also selected it, so tab 1 is chosen again to make Back act on the room list.
    frm->Tabs().lblRoomTitle_Click(1);
    Click(*frm->lblBack);
    EXPECT_EQ(ShellMain().CurPage, frm.get());
    EXPECT_TRUE(TabShown(1)) << "a room is open: the room-list tab stays";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TabsTest, BackOnTheRoomPageOnlyAsksAndOnTheVideoPageDoesNothing) {
    frmCommon& room = LoadedPage<frmCommon>();
    room.Display();
    EXPECT_EQ(frm->lblRoomTitle[2]->text(), QStringLiteral(" 新手区 "));
    // Leaving a room needs the user's consent: Back sends one request, with the room page as its
    // owner, and changes no page.
    Click(*frm->lblBack);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("您确定要退出当前房间？"));
    EXPECT_EQ(boxes[0].mmType, 100);
    EXPECT_EQ(boxes[0].sType, 2);
    EXPECT_EQ(boxes[0].Tag, QStringLiteral("exitMatchRoom"));
    EXPECT_EQ(boxes[0].frm, &room);
    EXPECT_EQ(ShellMain().CurPage, &room);
    EXPECT_TRUE(room.isVisible());

    frmVideoRoom& video = LoadedPage<frmVideoRoom>();
    // Hidden by hand first, so the later check proves that the video page's Display does not bring
    // the button back.
    frm->Tabs().SetBackVisible(false);
    video.Display();
    EXPECT_FALSE(room.isVisible());
    EXPECT_EQ(ShellMain().TabForms[2], &video);
    EXPECT_FALSE(frm->lblBack->isVisible()) << "the video page has its own back button";
    // Called directly because the button is hidden. The box count stays at 1, so the room's
    // question is not asked a second time.
    frm->Tabs().lblBack_Click();
    EXPECT_EQ(ShellMain().CurPage, &video);
    EXPECT_EQ(boxes.size(), 1);
    video.ShutDown();
    EXPECT_TRUE(frm->picbg->isVisible()) << "the video page is still current";
}

}  // namespace
}  // namespace korvath::test

// The activity room page's logic: rows of a lead list, ping cells, category
// buttons, sorts, the first display and the entry by double click.
#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/WebFileRequests.h"
#include "client/catalog/WebFileTimes.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/LeadPage.h"
#include "client/video/ResultWindows.h"
#include "client/video/frmLead.h"
#include "platform/clock/FakeClock.h"

#include <QMouseEvent>
#include <QWidget>

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {
namespace {

// Room times are written as offsets from this value, so whether a room is running, still to come
// or ended never depends on the real clock.
constexpr int32_t kNow = 100000;  // server seconds

// Skin pictures that tell which file they stand for.
Picture Tagged(const QString& path) {
    auto image = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
    // The path travels in the image's text metadata, so a cell's picture can be checked by its
    // file name without skin files on disk.
    image->setText(QStringLiteral("skin"), path);
    return image;
}

// A null picture reads as an empty path, so a cell without a picture fails its comparison instead
// of crashing the test.
QString PathOf(const Picture& picture) { return picture ? picture->text(QStringLiteral("skin")) : QString(); }

// Runs the page on a bare ucList, without a window. Game 1 holds three rooms: 37 is running, 38
// begins in 600 seconds and 12 has no times at all. Web requests and message boxes are recorded
// rather than carried out.
class LeadPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue, login and window state are globals shared by the tests in this program,
        // so each one starts from empty values.
        Catalog() = {};
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
        WebArrivalPages() = {};
        WebFileTimes() = {};
        MyLogin().serverTime = kNow;
        GameInfo game;
        game.id = 1;
        game.ipCount = 3;
        for (int i = 1; i <= 3; ++i) game.ipText.append(QStringLiteral("127.0.0.%1").arg(i));
        // Position 0 belongs to no server. Servers 1, 2 and 3 answer in 50, 50 and 80, so room 37,
        // which lists "2,3", takes server 2.
        game.ping = {300, 50, 50, 80};
        Catalog().GameList.append(game);
        Catalog().War3GameId = 1;
        running_ = AddRoom(37, 3, kNow - 100, kNow + 3600, 2, QStringLiteral("2,3"));
        running_->roomName = QStringLiteral("周末<b>联赛</b>");
        running_->prize = QStringLiteral("500元");
        later_ = AddRoom(38, 3, kNow + 600, kNow + 4000, 4, QStringLiteral("3,1"));
        gold_ = AddRoom(12, 2, 0, 0, 1, QString());
        SetWebFileSender([this](const QString& path, int32_t, const QString&) { requests_ << path; });
        SetMessageBoxPool([this](const MsgBoxRequest& box) { boxes_ << box; });
        LeadPage::AddColumns(list_);
        // The three callbacks stand in for the window: is it visible, show it, hide it. Display
        // and ShutDown then act on visible_ alone.
        page_ = std::make_unique<LeadPage>(list_, &Tagged,
                                           LeadPage::Window{[this] { return visible_; }, [this] { visible_ = true; },
                                                            [this] { visible_ = false; }});
    }
    void TearDown() override {
        // The page goes first, while the list it refers to and the globals it reads are still in
        // place.
        page_.reset();
        // Both callbacks capture this fixture, so they must be replaced before it is destroyed.
        SetWebFileSender({});
        SetMessageBoxPool({});
        Catalog() = {};
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
    }

    // Puts a room into the game twice: in the flat rooms array, where the ping pass looks it up,
    // and in the shown group of its type. Tests that add or change rooms later call UpdateLead(1)
    // or UpDataLeadinfo to bring the lead lists up to date.
    RoomRef AddRoom(int32_t id, int32_t rtype, int32_t btime, int32_t etime, uint8_t level, const QString& ip) {
        auto room = std::make_shared<cls_room>();
        room->roomid = id;
        room->rtype = rtype;
        room->btime = btime;
        room->etime = etime;
        room->Tuijiandu = level;
        room->tuijian = true;
        room->show = 1;
        room->ip = ip;
        room->roomName = QStringLiteral("房间%1").arg(id);
        // Has to follow the assignments above, because the lead state is worked out from the
        // room's own fields.
        SetRoomLeadState(*room);
        GameInfo& game = *Catalog().GameList.Write(1);
        game.rooms.append(room);
        // The count is a separate field and does not follow the array by itself.
        game.roomCount = static_cast<int32_t>(game.rooms.count());
        game.shown.Write(rtype)->Append(room);
        return room;
    }

    // Row keys in display order. A key is the game id, an underscore and the room id: "1_37" is
    // room 37 of game 1.
    QStringList Keys() const {
        QStringList keys;
        for (int r = 0; r < list_.ListCount(); ++r) keys << list_.ListItem(r)->Key;
        return keys;
    }
    // Gives the first row with this key, or a null row when there is none, so a test can stop at
    // ASSERT_TRUE before it reads cells.
    ucList::Row Row(const QString& key) const {
        for (int r = 0; r < list_.ListCount(); ++r)
            if (list_.ListItem(r)->Key == key) return list_.ListItem(r);
        return {};
    }

    platform::FakeClock clock_{20000};
    ucList list_;
    bool visible_ = false;
    QStringList requests_;
    QList<MsgBoxRequest> boxes_;
    RoomRef running_, later_, gold_;
    std::unique_ptr<LeadPage> page_;
};

// The five rows cover a running room, one still to come, one without times and two that are only
// in the lead list. The last two show what a row looks like when its room is not found in the
// game.
TEST_F(LeadPageTest, ARowShowsItsRoomInTheCaptionsColour) {
    // A lead room the game's tree does not hold: the ping pass cannot find it.
    auto stray = std::make_shared<cls_room>();
    stray->roomid = 99;
    stray->rtype = 2;
    stray->Tuijiandu = 3;
    LeadList(*Catalog().GameList.Write(1), 1)->Append(stray);
    // An id past 16 bits, which would wrap to room 37.
    auto wide = std::make_shared<cls_room>();
    wide->roomid = 65536 + 37;
    wide->rtype = 2;
    LeadList(*Catalog().GameList.Write(1), 1)->Append(wide);

    page_->ShowLead(1, 1);
    EXPECT_EQ(page_->Tag, QStringLiteral("1"));
    // Current rooms by level first, then the later one; the added ones last.
    EXPECT_EQ(Keys(), (QStringList{"1_37", "1_12", "1_38", "1_99", "1_65573"}));
    // The text "1" is what the cell keeps when no room is found. An id cut to 16 bits would have
    // matched room 37 (65573 - 65536) and put "50ms" here.
    EXPECT_EQ(Row(QStringLiteral("1_65573"))->SubItem(4)->text, QStringLiteral("1"));
    const ucList::Row row = Row(QStringLiteral("1_37"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->SubItem(1)->text, QStringLiteral("周末<b>联赛</b>"));
    EXPECT_TRUE(row->SubItem(0)->text.endsWith(QStringLiteral("结束")));
    EXPECT_EQ(PathOf(row->SubItem(2)->Picture), QStringLiteral("reuse\\ping2.ico"));
    EXPECT_EQ(row->SubItem(5)->text, QStringLiteral("500元"));
    EXPECT_EQ(row->SubItem(6)->text, QStringLiteral("双击进入"));
    // The colour is set on each cell, not once for the row: white for a running room, red for one
    // that has not begun.
    for (int c = 0; c < LeadPage::kCells; ++c) EXPECT_EQ(row->SubItem(c)->ForeColor, kLeadWhite) << c;
    const ucList::Row later = Row(QStringLiteral("1_38"));
    for (int c = 0; c < LeadPage::kCells; ++c) EXPECT_EQ(later->SubItem(c)->ForeColor, kLeadRed) << c;
    // Begin and end are both 0 for room 12, which reads as open all day.
    EXPECT_EQ(Row(QStringLiteral("1_12"))->SubItem(0)->text, QStringLiteral("全天"));

    const ucList::Row lost = Row(QStringLiteral("1_99"));
    EXPECT_EQ(lost->SubItem(4)->text, QStringLiteral("1"));
    EXPECT_EQ(PathOf(lost->SubItem(3)->Picture), QStringLiteral("reuse\\ping3.ico"));
    // The ping pass stores its number in this Tag, so an empty one proves that it skipped the row.
    EXPECT_TRUE(lost->SubItem(3)->Tag.isEmpty());
}

// The room's ip text lists server numbers, and the lowest ping among them wins. On a tie the first
// one listed stays: "2,3" at 50 and 50 gives server 2. A result of 300 is shown as N/A, and an
// empty list gives server 0 even though the servers answer in 10.
TEST_F(LeadPageTest, TheFastestListedServerGivesThePingCells) {
    const struct {
        const char* ip;
        QList<int32_t> pings;  // positions 0 … ipCount
        int16_t fastIP;
        const char* picture;
        const char* text;
        const char* tag;
    } cases[] = {
        {"2,3", {300, 300, 50, 50}, 2, "reuse\\ping2.ico", "50ms", "50"},
        {"3,1", {300, 40, 300, 80}, 1, "reuse\\ping1.ico", "40ms", "40"},
        {"", {300, 10, 10, 10}, 0, "reuse\\ping5.ico", "N/A", "300"},
        {"5,1", {300, 300, 20}, 5, "reuse\\ping5.ico", "N/A", "300"},  // two servers, server 1 silent
        {"1", {300, 89, 300, 300}, 1, "reuse\\ping2.ico", "89ms", "89"},
        {"x,2", {300, 5, 60, 300}, 2, "reuse\\ping2.ico", "60ms", "60"},  // "x" reads 0, no server
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        GameInfo& game = *Catalog().GameList.Write(1);
        game.ping = c.pings;
        // Position 0 is not a server, so three pings mean two servers. For "5,1" server 5 lies
        // past the end and counts as 300, server 1 is no faster, and fastIP stays 5. Server 2's
        // ping of 20 is ignored because the room does not list it.
        game.ipCount = static_cast<int16_t>(c.pings.size() - 1);
        // The row and the game share this room object, so the change takes effect at the next
        // ShowLead.
        running_->ip = QLatin1String(c.ip);
        page_->ShowLead(1, 1);
        const ucList::Row row = Row(QStringLiteral("1_37"));
        ASSERT_TRUE(row);
        EXPECT_EQ(running_->fastIP, c.fastIP);
        EXPECT_EQ(PathOf(row->SubItem(3)->Picture), QLatin1String(c.picture));
        EXPECT_EQ(row->SubItem(4)->text, QLatin1String(c.text));
        EXPECT_EQ(row->SubItem(3)->Tag, QLatin1String(c.tag));
    }
}

// A game stating 32767 top rooms and holding one, its last: the ping cells
// find the rows' rooms among those that exist and make none for the others.
TEST_F(LeadPageTest, ThePingCellsMakeNoRoomForAPositionTheGameLeftEmpty) {
    GameInfo& game = *Catalog().GameList.Write(1);
    // The array spans 32767 positions but has space for one held entry, which the next statement
    // puts at the last position.
    game.rooms = OneBasedArray<RoomRef>::Holding(32767, 1);
    *game.rooms.Write(32767) = running_;
    game.roomCount = 32767;
    page_->ShowLead(1, 1);
    ASSERT_TRUE(Row(QStringLiteral("1_37")));
    EXPECT_EQ(running_->fastIP, 2);
    EXPECT_EQ(Row(QStringLiteral("1_37"))->SubItem(4)->text, QStringLiteral("50ms"));
    // Still the one room: a search that filled empty positions while reading them would raise this
    // number.
    EXPECT_EQ(game.rooms.Held().size(), 1);
}

// Rows find their room by id, not by object. With two rooms 37, both rows lead to running_, which
// gets server 2, while the duplicate keeps fastIP 0 although its own list names server 3.
TEST_F(LeadPageTest, ARowsRoomIsTheFirstOfItsIdInTheGame) {
    const RoomRef duplicate = AddRoom(37, 3, kNow - 50, kNow + 3600, 1, QStringLiteral("3"));
    UpdateLead(1);
    page_->ShowLead(1, 1);
    EXPECT_EQ(Keys().count(QStringLiteral("1_37")), 2);
    EXPECT_EQ(running_->fastIP, 2);
    EXPECT_EQ(duplicate->fastIP, 0) << "both rows name the first room 37";
}

TEST_F(LeadPageTest, OnlyLeadBitsFillTheListAndSetTheTag) {
    page_->ShowLead(1, 1);
    // 3 combines two bits and so names no single list. The rows are cleared, but Tag keeps the
    // last valid category.
    page_->ShowLead(1, 3);
    EXPECT_EQ(list_.ListCount(), 0);
    EXPECT_EQ(page_->Tag, QStringLiteral("1"));
    // 16 is a single bit, so it becomes the Tag even though no room belongs to that list.
    page_->ShowLead(1, 16);
    EXPECT_EQ(list_.ListCount(), 0);
    EXPECT_EQ(page_->Tag, QStringLiteral("16"));
    page_->ShowLead(7, 1);  // no such game
    EXPECT_EQ(list_.ListCount(), 0);
}

// In the picture names the first digit is the button, and the ending 02 marks the selected one, 01
// the others. Button 3 shows list 4. Button 1 has no list: it takes the selection and clears
// LblName but leaves rows and Tag as they were.
TEST_F(LeadPageTest, CategoryButtonsMoveTheSelectionAndShowTheirList) {
    EXPECT_EQ(page_->CategoryPicture(0), QStringLiteral("activity\\ibtnFun002.gif"));
    EXPECT_EQ(page_->CategoryPicture(2), QStringLiteral("activity\\ibtnFun201.gif"));
    page_->ShowLead(1, 1);
    page_->LblName = QStringLiteral("房间37");

    page_->ibtnFun_Click(1);
    EXPECT_EQ(page_->CategoryPicture(1), QStringLiteral("activity\\ibtnFun102.gif"));
    EXPECT_EQ(page_->CategoryPicture(0), QStringLiteral("activity\\ibtnFun001.gif"));
    EXPECT_TRUE(page_->LblName.isEmpty());
    EXPECT_EQ(list_.ListCount(), 3) << "button 1 leaves the list";
    EXPECT_EQ(page_->Tag, QStringLiteral("1"));

    // Three steps in this order bring room 37 into list 4: change the prize type, derive the lead
    // state from it, then rebuild the game's lists. The click only reads the finished list.
    running_->PrizeType = 3;
    SetRoomLeadState(*running_);
    UpdateLead(1);
    page_->ibtnFun_Click(3);
    EXPECT_EQ(page_->Tag, QStringLiteral("4"));
    EXPECT_EQ(Keys(), QStringList{"1_37"});
    // The selection is also kept in ibtnFunTag: "1" for the selected button, empty for the one it
    // left.
    EXPECT_TRUE(page_->ibtnFunTag[1].isEmpty());
    EXPECT_EQ(page_->ibtnFunTag[3], QStringLiteral("1"));
}

// Here the lists are left stale on purpose: the click on button 3 finds nothing until
// UpDataLeadinfo rebuilds them and shows the selected category again.
TEST_F(LeadPageTest, TheLeadInfoRefreshShowsTheSelectedCategoryOfGame1) {
    running_->PrizeType = 3;
    SetRoomLeadState(*running_);
    page_->ibtnFun_Click(3);
    EXPECT_EQ(list_.ListCount(), 0) << "the lists are not rebuilt yet";
    page_->UpDataLeadinfo();
    EXPECT_EQ(page_->Tag, QStringLiteral("4"));
    EXPECT_EQ(Keys(), QStringList{"1_37"});
    // With button 1 selected the refresh has no list to show, so the rows and Tag of the category
    // before it remain.
    page_->ibtnFun_Click(1);
    page_->UpDataLeadinfo();
    EXPECT_EQ(page_->Tag, QStringLiteral("4")) << "button 1 shows no list";
    EXPECT_EQ(Keys(), QStringList{"1_37"});
}

// By begin time: 12 at 0, 41 at 99700, then 40 and 37 both at 99900, where level 5 goes before
// level 2, and 38 at 100600. By level: 41 and 40 both have 5, where the earlier begin goes first,
// then 38 with 4, 37 with 2 and 12 with 1.
TEST_F(LeadPageTest, SortsBreakTiesTheirOwnWayAndTheOrderStays) {
    // Three current rooms: 37 and 40 begin together, 40 and 41 share a level.
    const RoomRef equalBegin = AddRoom(40, 3, kNow - 100, kNow + 3600, 5, QStringLiteral("1"));
    const RoomRef equalLevel = AddRoom(41, 3, kNow - 300, kNow + 3600, 5, QStringLiteral("1"));
    UpdateLead(1);
    page_->ShowLead(1, 1);
    page_->iBtnSort_Click(0);  // begin time, then the higher level
    EXPECT_EQ(Keys(), (QStringList{"1_12", "1_41", "1_40", "1_37", "1_38"}));
    page_->iBtnSort_Click(1);  // level, then the earlier begin
    EXPECT_EQ(Keys(), (QStringList{"1_41", "1_40", "1_38", "1_37", "1_12"}));
    // Showing the list again keeps the order chosen last instead of going back to the initial one.
    page_->ShowLead(1, 1);
    EXPECT_EQ(Keys(), (QStringList{"1_41", "1_40", "1_38", "1_37", "1_12"}));
}

TEST_F(LeadPageTest, OnlyTheFirstDisplayFetchesAndAShownPageIsLeftAlone) {
    page_->LblName = QStringLiteral("旧名");
    page_->Display();
    EXPECT_TRUE(visible_);
    EXPECT_EQ(requests_, QStringList{"/battle/dotamanage/weblog/act/g1.xml"});
    EXPECT_TRUE(page_->LblName.isEmpty());
    EXPECT_EQ(list_.ListCount(), 3);

    // Emptied by hand, so that a refill by the second Display would be noticed.
    list_.Clear();
    page_->Display();
    EXPECT_EQ(list_.ListCount(), 0) << "a shown page is not refreshed";
    page_->ShutDown();
    EXPECT_FALSE(visible_);
    // Time moves on before the page is shown again, so the missing second request is not just the
    // effect of two calls at the same moment.
    clock_.Advance(20000);
    page_->Display();
    EXPECT_EQ(requests_.size(), 1);
    EXPECT_EQ(list_.ListCount(), 3);
}

// The limit for the question lies between 89 and 90: at 90 the double click asks whether to enter,
// at 89 it goes ahead and reports that the room is being entered. The box's Tag tells the two
// apart.
TEST_F(LeadPageTest, AClickNamesTheRoomADoubleClickEntersOrAsks) {
    const struct {
        int32_t ping;
        const char* box;
        const char* tag;
    } cases[] = {
        {90, "该房间延迟严重，您确定进入吗？", "PingMsg"},
        {89, "正在进入房间......", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ping);
        boxes_.clear();
        // Cleared for each case, so an entry begun in one does not affect the next.
        Catalog().EnterRoomState = 0;
        GameInfo& game = *Catalog().GameList.Write(1);
        // Room 37 lists servers 2 and 3, and both get the same ping, so the case's value is the
        // one that decides.
        game.ping = {300, 300, c.ping, c.ping};
        page_->ShowLead(1, 1);
        // The click handlers work on the selected row, so the row must be selected first. Its
        // index is looked up because it depends on the sort.
        list_.SetSelectItem(static_cast<int32_t>(Keys().indexOf(QStringLiteral("1_37"))));
        page_->uclInfo_ItemClick();
        EXPECT_EQ(page_->LblName, QStringLiteral("周末<b>联赛</b>"));
        page_->uclInfo_ItemDblClick();
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].text, QString::fromUtf8(c.box));
        EXPECT_EQ(boxes_[0].Tag, QLatin1String(c.tag));
    }
    EXPECT_EQ(Catalog().EnterRoomId, 37);
}

// The page's window inside a main window, on the same catalogue.
class LeadWindowTest : public LeadPageTest {
protected:
    void SetUp() override {
        // Qt needs its application object before the first QWidget is created.
        WindowTestApp();
        LeadPageTest::SetUp();
        // The form brings a page of its own, so the bare one from the base fixture is dropped.
        page_.reset();
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        main_ = std::make_unique<QWidget>();
        main_->resize(1024, 724);
        // The main window's size is kept in twips, 15 to a pixel, so 1024 pixels are 15360.
        ProgramWindows().MainWidth = 1024 * 15;
        ProgramWindows().MainHeight = 724 * 15;
        ProgramWindows().Forms.insert(QStringLiteral("frmmain"), main_.get());
        ProgramWindows().FormOpen.insert(QStringLiteral("frmmain"), true);
        // Has to come before LoadForm, which can only load a form whose loader is registered.
        InstallResultWindows();
        ASSERT_TRUE(LoadForm(QStringLiteral("frmlead")));
        lead_ = qobject_cast<frmLead*>(LoadedForm("frmlead"));
        ASSERT_NE(lead_, nullptr);
    }
    void TearDown() override {
        main_.reset();
        // The loaders are registered globally, so they are taken out again for the tests that
        // follow.
        SetFormLoad(QStringLiteral("frmlead"), {});
        SetFormLoad(QStringLiteral("frmscore"), {});
        LeadPageTest::TearDown();
    }

    std::unique_ptr<QWidget> main_;
    // Points to the loaded form without owning it.
    frmLead* lead_ = nullptr;
};

TEST_F(LeadWindowTest, DisplayCentresThePageOnTheMainWindowAndCloseHidesIt) {
    // Qt reports a child as visible only while its parents are shown too, so the main window must
    // be shown first.
    main_->show();
    ASSERT_TRUE(CallForm("frmlead", "Display"));
    EXPECT_TRUE(lead_->isVisible());
    EXPECT_TRUE(WebArrivalPages().leadVisible());
    // The halves are 930 and 180 twips; at 15 twips a pixel that makes 62 and 12.
    EXPECT_EQ(lead_->pos(), QPoint(62, 12));  // ((15360 - 13500) / 2, (10860 - 10500) / 2) twips
    EXPECT_EQ(lead_->uclInfo->List().ListCount(), 3);
    for (const auto& [button, picture] : {std::pair{lead_->iBtnSort[0], "activity\\time03.gif"},
                                          std::pair{lead_->iBtnSort[1], "activity\\tuijian03.gif"}}) {
        // Checked for null first, because two missing pictures would compare equal on the next
        // line and hide the fault.
        ASSERT_TRUE(button->MouseOutPic()) << picture;
        EXPECT_EQ(button->MouseOutPic(), SkinImageList().Picture(QLatin1String(picture)));
    }
    lead_->ibtClose->Click();
    EXPECT_FALSE(lead_->isVisible());
}

// Fills the page with rooms of each row colour, checks the colours, and saves one picture with a
// sort button hovered and one of an empty category.
TEST_F(LeadWindowTest, Screenshots) {
    const struct {
        int32_t id;
        int32_t rtype;
        int32_t begin;
        int32_t end;
        uint8_t level;
        const char* ip;
        const char* name;
        const char* prize;
    } rooms[] = {
        {51, 3, kNow - 600, kNow + 200, 5, "1", "黄金联赛总决赛", "冠军奖金 5000 元"},
        {52, 3, kNow - 60, kNow + 7200, 3, "2,3", "周末快乐赛·第十二期", "充值卡 100 元"},
        {53, 3, kNow + 1800, kNow + 9000, 4, "3,1", "新人杯淘汰赛", "VIP 月卡"},
        {54, 3, kNow + 3000, kNow + 9000, 2, "9", "战队邀请赛（长名字测试用房间）", "限量版鼠标"},
        {55, 2, 0, 0, 1, "", "金币房", "金币"},
    };
    for (const auto& r : rooms) {
        const RoomRef room = AddRoom(r.id, r.rtype, r.begin, r.end, r.level, QLatin1String(r.ip));
        room->roomName = QString::fromUtf8(r.name);
        room->prize = QString::fromUtf8(r.prize);
    }
    // Servers 1 and 2 answer in 35 and 120, server 3 is at 300. Room 51 thus shows 35, room 52
    // shows 120, and room 53 with "3,1" falls back to server 1. Room 54 lists only server 9, which
    // the game does not have.
    Catalog().GameList.Write(1)->ping = {300, 35, 120, 300};
    UpdateLead(1);
    main_->show();
    lead_->Display();
    // Room 51's activity ends while the page shows: its row turns grey.
    MyLogin().serverTime = kNow + 300;
    lead_->ShowLead(1, 1);
    ucList& list = lead_->uclInfo->List();
    ASSERT_GE(list.ListCount(), 7);
    QList<uint32_t> colours;
    for (int r = 0; r < list.ListCount(); ++r) colours << list.ListItem(r)->SubItem(0)->ForeColor;
    EXPECT_TRUE(colours.contains(kLeadWhite) && colours.contains(kLeadRed) && colours.contains(kLeadGrey));
    list.SetSelectItem(1);
    // A move without a pressed button, sent straight to the sort button, gives the hover look
    // without a real pointer.
    QMouseEvent over(QEvent::MouseMove, QPointF(5, 5), lead_->iBtnSort[0]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(lead_->iBtnSort[0], &over);
    EXPECT_FALSE(SaveScreenshot(*lead_, QStringLiteral("activity_page_recommended_sort_hovered")).isEmpty());
    // Button 5 stands for list 16, which none of the rooms belongs to: the Tag changes and the
    // list is left empty.
    lead_->ibtnFun[5]->Click();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(lead_->Page().Tag, QStringLiteral("16"));
    EXPECT_FALSE(SaveScreenshot(*lead_, QStringLiteral("activity_page_empty_category")).isEmpty());
}

}  // namespace
}  // namespace korvath::test

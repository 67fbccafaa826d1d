#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/clock/Clock.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmRoomList.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shellmain/NoticeLines.h"
#include "client/shellmain/UserPanelTexts.h"
#include "client/video/frmVideoRoom.h"

#include <QImage>
#include <QLabel>
#include <QSet>

namespace korvath::test {
namespace {

// The main window with a logged-in user's realistic panel: the notices as
// the typewriter leaves them, a long war-team name, the VIP badge.
class MainWindowScreenshotTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        folder->WriteAds({QStringLiteral("t=\"3\" hr=\"X【公告】周末联赛报名开始啦！本周六晚八点准时开赛，冠军奖励 500 金币。&#10;"
                                         "新版本修复了录像回放偶尔卡住的问题，感谢各位玩家的反馈。&#10;"
                                         "请勿使用任何外挂程序，一经发现永久封号。\"")});
        LoadAndShow();
        for (int i = 0; i < frm->Logic().NoticeLines.size() && i < 4; ++i) {
            frm->lblCharInfo[i]->setText(frm->Logic().NoticeLines[i]);
            frm->lblCharInfo[i]->show();
        }
        frm->lblTeamName->setText(QStringLiteral("【龙之谷】暗夜精灵战队"));
        frm->lblTeamName->adjustSize();
        frm->imgVip->show();
        auto room = std::make_shared<cls_room>();
        room->roomName = QStringLiteral("周末联赛·复赛甲组（高手专区，限1600分以上）");
        Catalog().CurRoom = room;
    }
    void Save(const char* name) { EXPECT_FALSE(SaveScreenshot(*frm, QLatin1String(name)).isEmpty()) << name; }
};

// The visible controls of a page that stick out of it, so that the page's
// edge cuts them, and labels that still show a designer's placeholder.
QStringList LookFaults(QWidget& page) {
    QStringList faults;
    for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisibleTo(&page)) continue;
        if (!page.rect().contains(child->geometry())) {
            const QRect r = child->geometry();
            faults << QStringLiteral("%1 %2 at %3,%4 %5x%6 out of %7x%8")
                          .arg(QLatin1String(child->metaObject()->className()), child->objectName())
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(page.width()).arg(page.height());
        }
    }
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page) && label->text() == QLatin1String("sysmsg")) faults << QStringLiteral("placeholder sysmsg");
    }
    return faults;
}

// The part of a screenshot that `area` covers, in the window's coordinates.
QImage Part(const QImage& shot, const QWidget& window, const QWidget& area) {
    return shot.copy(QRect(area.mapTo(&window, QPoint()), area.size()));
}

// More than a flat fill: the skin and the page's controls are painted.
int Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

TEST_F(MainWindowScreenshotTest, EveryPage) {
    EXPECT_EQ(LookFaults(*frm), QStringList());
    const auto shot = [&](const char* name) {
        const QString file = SaveScreenshot(*frm, QLatin1String(name));
        EXPECT_FALSE(file.isEmpty()) << name;
        const QImage image(file);
        EXPECT_EQ(image.size(), frm->size()) << name;
        return image;
    };
    const QImage main = shot("main_window_main_page");
    EXPECT_EQ(ShellMain().CurPage.data(), frm.get());
    EXPECT_FALSE(frm->picbg->isVisible()) << "the main page shows no page area";
    EXPECT_GT(Colours(main), 64);

    frm->picWarTeam->show();
    frm->picWarTeam->raise();
    const QImage warTeam = shot("main_window_war_team_panel");
    EXPECT_NE(Part(warTeam, *frm, *frm->picWarTeam), Part(main, *frm, *frm->picWarTeam)) << "the panel is drawn";
    frm->picWarTeam->hide();

    // The statistics panel of a player some way into level 3: every figure
    // stands beside the word that names it.
    UserInfo& me = ShellMain().MyInfo;
    me.playerinfo.level = 3;
    me.playerinfo.exp = 1350;
    me.statTotal = {132, 97, 4, 0.5764f};
    me.Stat(1) = {120, 88, 3, 0.5769f};
    me.Stat(2) = {12, 9, 1, 0.5714f};
    const PlayInfoTexts texts = PlayInfoOf(me);
    for (size_t i = 0; i < texts.labels.size(); ++i) {
        frm->lblplayerinfo[i]->setText(texts.labels[i]);
        frm->lblplayerinfo[i]->adjustSize();
    }
    frm->imgProgress->resize(static_cast<int>(texts.progressWidth), frm->imgProgress->height());
    frm->ShowStatisticsPanelAt(690, 145);
    const QImage statistics = shot("main_window_statistics_panel");
    EXPECT_NE(Part(statistics, *frm, *frm->picPlayInfo), Part(main, *frm, *frm->picPlayInfo)) << "the panel is drawn";
    EXPECT_EQ(frm->lblplayerinfo[1]->text(), QStringLiteral("胜132场"));
    frm->HideStatisticsPanel();

    // Each page covers the whole page area and paints something of its own
    // there; the pages of the tabs become the current page, the help page
    // only lies over it.
    QImage before = main;
    const auto page = [&](PageFrame& shown, const char* name, QObject* current) {
        SCOPED_TRACE(name);
        const QImage image = shot(name);
        EXPECT_EQ(ShellMain().CurPage.data(), current);
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(frm->picbg->isVisible());
        EXPECT_EQ(shown.parentWidget(), frm->picbg);
        EXPECT_EQ(shown.geometry(), frm->picbg->rect());
        const QImage area = Part(image, *frm, *frm->picbg);
        EXPECT_GT(Colours(area), 16);
        EXPECT_NE(area, Part(before, *frm, *frm->picbg)) << "not what the previous page showed";
        before = image;
    };
    LoadedPage<frmRoomList>().Display();
    page(LoadedPage<frmRoomList>(), "main_window_room_list", &LoadedPage<frmRoomList>());
    EXPECT_EQ(LookFaults(LoadedPage<frmRoomList>()), QStringList());
    LoadedPage<frmCommon>().Display();
    page(LoadedPage<frmCommon>(), "main_window_room_page", &LoadedPage<frmCommon>());
    LoadedPage<frmVideoRoom>().Display();
    page(LoadedPage<frmVideoRoom>(), "main_window_video_page", &LoadedPage<frmVideoRoom>());
    EXPECT_EQ(LookFaults(LoadedPage<frmVideoRoom>()), QStringList());
    LoadedPage<frmpicHelp0>().Display(1);
    page(LoadedPage<frmpicHelp0>(), "main_window_help_page", &LoadedPage<frmVideoRoom>());
}

}  // namespace
}  // namespace korvath::test

namespace korvath::test {
namespace {

// The room list after the first web files and a ping pass: counts, sign-up
// links, captions of running, coming and ended matches, pings per server.
TEST_F(MainWindowScreenshotTest, RoomListWithCountsCaptionsAndPings) {
    Init_Game_Info();
    LoginGrants& login = MyLogin();
    login.serverTime = 1780000000;  // 2026-05-29
    login.tickBase = platform::TimeGetTime() / 1000;
    const QString online = QStringLiteral(
        "<online><g id=\"1\"><r id=\"1\" n=\"236\"/><r id=\"11\" n=\"128\"/><r id=\"12\" n=\"108\"/>"
        "<r id=\"2\" n=\"95\"/><r id=\"3\" n=\"61\"/><r id=\"4\" n=\"17\"/><r id=\"51\" n=\"64\"/>"
        "<r id=\"521\" n=\"32\"/><r id=\"522\" n=\"29\"/><r id=\"53\" n=\"16\"/><r id=\"6\" n=\"12\"/></g></online>");
    const QString act = QStringLiteral(
        "<act><g id=\"1\"><r id=\"51\"><a st=\"1767225600\" et=\"1780003600\" p=\"晋级复赛\" id=\"102\"/></r>"
        "<r id=\"52\"><a st=\"1780005400\" et=\"1780090000\" p=\"晋级决赛\" id=\"103\"/></r>"
        "<r id=\"53\"><a st=\"1735689600\" et=\"1735776000\" p=\"冠军 500 金币\" id=\"104\" final=\"1\"/></r>"
        "</g></act>");
    ASSERT_TRUE(UpdateOnlinePlayerNum(1, online));
    ASSERT_TRUE(UpdateMatchRoom(1, act));
    auto& list = LoadedPage<frmRoomList>();  // filled as it loads
    list.Display();
    UpdatePing(IPToLong(QStringLiteral("127.0.0.1")), 38);
    UpdatePing(IPToLong(QStringLiteral("127.0.0.2")), 104);
    UpdatePing(IPToLong(QStringLiteral("127.0.0.3")), 300);
    ucList& rows = list.lvRoom->List();
    ASSERT_GT(rows.ListCount(), 5);
    QStringList captions;
    for (int r = 0; r < rows.ListCount(); ++r) captions << rows.ListItem(r)->SubItem(5)->text;
    EXPECT_TRUE(captions.contains(QStringLiteral("已结束")));
    EXPECT_EQ(rows.ListItem(0)->SubItem(7)->text, QStringLiteral("38ms"));
    QStringList keys;
    for (int r = 0; r < rows.ListCount(); ++r) keys << rows.ListItem(r)->Key;
    EXPECT_EQ(keys.removeDuplicates(), 0);
    Save("room_list_counts_captions_pings");
}

}  // namespace
}  // namespace korvath::test

/*
 * Checks that the frmHostTeam window shows what the shared HostTeam() panel holds, and that clicks
 * on its widgets come back to that panel. Tests change the records, let ShowPlayer or
 * ShowHostTeamfrm carry them into the panel, and then read the widgets. Where a test alters panel
 * or settings fields directly, it calls changed() afterwards so that the window repaints. The
 * screenshot tests walk through one long sequence of states, so their steps depend on the order
 * they stand in.
 */
#include "client/game/hostteam/frmHostTeam.h"

#include "HostTeamFixture.h"
#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/game/hostteam/ClickLabel.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace korvath {
namespace {

// The panel's window over a host of eleven slots in every state, with
// Chinese and 16-byte names and war-team sides.
class HostTeamWindowTest : public hostteamtest::HostTeamTest {
protected:
    void SetUp() override {
        test::WindowTestApp();
        HostTeamTest::SetUp();
        SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        panel_ = std::make_unique<frmHostTeam>();
        container_.resize(733, 332);
    }
    void TearDown() override {
        // The window goes before the base class resets the panel it displays, and before
        // container_, which may be its Qt parent by then.
        panel_.reset();
        HostTeamTest::TearDown();
    }

    // Fills the team: the owner, a leader of each side, ready and not-ready
    // members, a closed, an open and a highlighted slot.
    void FillTeam() {
        host_->teamName1 = QStringLiteral("龙腾四海");
        host_->teamName2 = QStringLiteral("虎啸山林");
        host_->mapId = 1001;
        host_->hostCmd = QStringLiteral("-apomsp");
        TeamRecord& team = Team();
        team.TeamSlots[0] = Member(QStringLiteral("房主玩家"), 3, 30);
        team.TeamSlots[0].role = 1;
        team.TeamSlots[1] = Member(QStringLiteral("十六个字节的名字"), 3, 18);
        team.TeamSlots[2] = Member(QStringLiteral("ABCDEFGHIJKLMNOP"), 2, 5);
        team.TeamSlots[3] = Member(QStringLiteral("队长一号"), 2, 22);
        team.TeamSlots[3].role = 2;
        team.TeamSlots[4].state = 1;
        team.TeamSlots[5] = Member(QStringLiteral("我自己"), 0, 9);
        team.TeamSlots[5].flag = 1;
        team.TeamSlots[6] = Member(QStringLiteral("二队队长"), 3, 40);
        team.TeamSlots[6].role = 2;
        team.TeamSlots[6].flag = 1;
        team.TeamSlots[7] = Member(QStringLiteral("等一下"), 3, 11);
        team.TeamSlots[9].state = 1;
        team.TeamSlots[10] = Member(QStringLiteral("观战者"), 2, 1);
        team.MySlot = 5;
        // Filling TeamSlots changes the data alone; ShowPlayer paints a slot into its row.
        for (int i = 0; i <= 10; ++i) HostTeam().ShowPlayer(i);
    }

    QWidget container_;
    std::unique_ptr<frmHostTeam> panel_;
};

TEST_F(HostTeamWindowTest, RowsButtonsAndSpotsLieWhereTheLayoutPutsThem) {
    // Rows lie 24 pixels apart within a team. The steps from 140 to 171 and from 267 to 298 are
    // 31, which sets off the second team and the extra slot. The team spots checked below start 2
    // pixels above the first row of their block: 42, 169 and 296.
    const int tops[] = {44, 68, 92, 116, 140, 171, 195, 219, 243, 267, 298};
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(panel_->lbName(i).y(), tops[i]) << i;
        EXPECT_EQ(panel_->btnChose(i).y(), tops[i] - 2) << i;
        EXPECT_EQ(panel_->btnChose(i).x(), 285) << i;
    }
    EXPECT_EQ(panel_->lbTeam(0).y(), 42);
    EXPECT_EQ(panel_->lbTeam(1).y(), 169);
    EXPECT_EQ(panel_->lbTeam(2).y(), 296);
    EXPECT_EQ(panel_->lbDes(1).text(), QStringLiteral("倒计时:"));
    EXPECT_TRUE(panel_->lbDes(2).text().isEmpty());
    EXPECT_EQ(panel_->lbDes(3).text(), QStringLiteral(" 秒"));
    EXPECT_EQ(panel_->lbDes(0).text(), QStringLiteral("(提示: 活动开始\"15分钟\"对手未到齐,则自动晋级)"));
    EXPECT_FALSE(panel_->ibtnOK().Enabled());
    EXPECT_EQ(panel_->ibtnOK().NoUsePic(), SkinImageList().Picture(QStringLiteral("btn\\use3.gif")));
    EXPECT_FALSE(GameStart().flgBeginGame);
    EXPECT_TRUE(IsSubFormClassed(panel_.get()));
}

TEST_F(HostTeamWindowTest, DisplayReparentsOnceAndShutDownForgetsTheContainer) {
    panel_->Display(&container_, 3, 4);
    ASSERT_EQ(panel_->parentWidget(), &container_);
    // Both pop-ups are opened by hand so that the second Display has something to close.
    HostTeam().menuVisible = true;
    HostTeam().menuTag = QStringLiteral("3");
    HostTeam().settings.listVisible = true;
    HostTeam().changed();
    // Hidden although it is already the parent, which proves that Display shows and places the
    // container even when there is nothing to reparent.
    container_.hide();
    panel_->Display(&container_, 3, 4);
    EXPECT_EQ(panel_->parentWidget(), &container_);
    // Closed for good: a member's repaint does not bring them back.
    HostTeam().ShowPlayer(0);
    EXPECT_TRUE(panel_->picSelect().isHidden()) << "Display closes both pop-ups";
    EXPECT_TRUE(panel_->picSelect2().isHidden());
    EXPECT_EQ(HostTeam().menuTag, QStringLiteral("3")) << "the slot it was opened for stays";
    EXPECT_FALSE(container_.isHidden());
    EXPECT_EQ(container_.pos(), QPoint(3, 4));
    panel_->ShutDown();
    // Unlike frmEnterWar, whose ShutDown keeps its container.
    EXPECT_EQ(panel_->Container(), nullptr);
    EXPECT_TRUE(panel_->isHidden());
}

TEST_F(HostTeamWindowTest, NamesShowAsPlainText) {
    // A Qt label that detects the format itself would take this name for rich text and swallow the
    // tags.
    Team().TeamSlots[2] = Member(QStringLiteral("<b>&amp;</b>"));
    HostTeam().ShowPlayer(2);
    EXPECT_EQ(panel_->lbName(2).textFormat(), Qt::PlainText);
    EXPECT_EQ(panel_->lbName(2).text(), QStringLiteral("<b>&amp;</b>"));
}

TEST_F(HostTeamWindowTest, ScreenshotsOfTheSlotsTheMenuTheEditorAndTheCountdown) {
    // The role has to stand before ShowHostTeamfrm runs, since that call decides from it whether
    // the slot buttons show and the password box is enabled. The member's test below leaves it
    // unset and gets neither.
    Hosts().MyHostRole = 1;
    FillTeam();
    HostTeam().ShowHostTeamfrm();
    // ShowActivityInfo takes the seconds by reference, so a literal cannot be passed.
    int32_t none = 0;
    HostTeam().ShowActivityInfo(false, none);
    panel_->Display(&container_, 0, 0);
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_owner_slots"));

    HostTeam().btnChose_Click(3);
    EXPECT_FALSE(panel_->picSelect().isHidden());
    // The button of row 3 lies at 116 - 2 = 114, and the menu opens 20 below it. For row 10 the
    // button is at 296 and the menu goes 40 above it, to 256.
    EXPECT_EQ(panel_->picSelect().y(), 134);
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_slot_menu_3"));
    HostTeam().btnChose_Click(10);
    HostTeam().lbItems_MouseMove(1);
    EXPECT_EQ(panel_->picSelect().y(), 256);
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_slot_menu_10"));
    HostTeam().ShowSlotMenu(false);

    MapGroup& group = *Catalog().GameList.Write(1)->mapGroups.Write(1);
    // One string per map, with its commands separated by bars. This one belongs to the first map
    // and makes -apomsp entry 4 of the command list.
    group.cmd.append(QStringLiteral("-ap|-ar|-sd|-rd|-apomsp"));
    panel_->iBtnShow(0).Click();
    HostTeam().settings.lbItems2_MouseMove(1);
    HostTeam().changed();
    EXPECT_FALSE(panel_->picSelect2().isHidden());
    EXPECT_EQ(panel_->picSelect2().width(), 176);
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_map_list"));
    // While a list is open, a click on either arrow just closes it. The map list is therefore
    // closed first, and the next click opens the commands.
    panel_->iBtnShow(0).Click();
    panel_->iBtnShow(1).Click();
    EXPECT_EQ(panel_->lbItems2(4).text(), QStringLiteral("-apomsp"));
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_command_list"));
    // Fires the label's click directly instead of sending a mouse event. Choosing -ar differs from
    // the host's -apomsp, which is what enables OK.
    panel_->lbItems2(1).clicked();
    EXPECT_EQ(panel_->lbValues(1).text(), QStringLiteral("-ar"));
    EXPECT_TRUE(panel_->ibtnOK().Enabled());

    panel_->lbValues(1).doubleClicked();
    EXPECT_FALSE(panel_->txtCmd().isHidden());
    panel_->txtPwd().setText(QStringLiteral("25"));
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_command_box"));
    HostTeam().settings.ClosePopups();
    HostTeam().changed();

    int32_t left = 754;
    HostTeam().ShowActivityInfo(true, left);
    HostTeam().update();
    EXPECT_EQ(panel_->lbDes(2).text(), QStringLiteral("753"));
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_countdown"));
}

TEST_F(HostTeamWindowTest, ScreenshotOfAMembersViewAndAMatchTeam) {
    FillTeam();
    HostTeam().ShowHostTeamfrm();
    panel_->Display(&container_, 0, 0);
    EXPECT_TRUE(panel_->btnChose(0).isHidden());
    EXPECT_FALSE(panel_->txtPwd().isEnabled());
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_member_slots"));

    Team().TeamKind = 2;
    // State 1 with a seated player means waiting in a team of kind 2, whereas in kind 4 the same
    // state reads as closed. The rows are painted again below because the kind changes their text.
    Team().TeamSlots[4] = Member(QStringLiteral("迟到的对手"), 1, 3);
    for (int i = 0; i <= 10; ++i) HostTeam().ShowPlayer(i);
    HostTeam().ShowHostTeamfrm();
    test::SaveScreenshot(*panel_, QStringLiteral("hostteam_match_team"));
}

}  // namespace
}  // namespace korvath

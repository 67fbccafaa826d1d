// The leader's war-team window: the captain of the sample team opens it,
// invites vip_2 (who left the team before) back through the wizard, talks
// with a face, takes his battle permission away and removes him through the
// member menu.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/shell/frmMenu.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatPanel.h"
#include "client/social/WarTeamLine.h"
#include "client/social/widgets/frmSearch.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/chat/ChatNotices.h"
#include "testkit/chat/ScriptedPeer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>

namespace korvath::road {
namespace {

const QString kCaptain = QStringLiteral("测试玩家三");
const QString kTeam = QStringLiteral("龙之队");
constexpr uint32_t kServerKey = 4077;
constexpr int kRemoved = 2;

class WarTeamWindowRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        notices_ = std::make_unique<testkit::ChatNotices>(*links_, *chat_);
    }
    void TearDown() override {
        vip_.reset();
        notices_.reset();
        RoadLogin::TearDown();
    }
    // The chat server's arrivals: their types in order, or those of one type.
    QList<int> ChatTypes() const {
        QList<int> types;
        for (const testkit::ServerMessage& m : links_->Chat().Received()) types << m.cmdType;
        return types;
    }
    static ucList::Row RowOf(const social::frmWarChat& window, const QString& name) {
        const ucList& list = window.ucLvChat->List();
        for (int r = 0; r < list.ListCount(); ++r)
            if (list.ListItem(r)->Key == name) return list.ListItem(r);
        return nullptr;
    }
    // Shows the row of `name` in the list and returns its slot on screen.
    static int ShowRow(social::frmWarChat& window, const QString& name) {
        ucList& list = window.ucLvChat->List();
        for (int r = 0; r < list.ListCount(); ++r) {
            if (list.ListItem(r)->Key != name) continue;
            if (r < list.TopRow()) list.ViewDown(static_cast<int16_t>(list.TopRow() - r));
            if (r >= list.TopRow() + list.PageRows()) list.ViewUp(static_cast<int16_t>(r - list.TopRow() - list.PageRows() + 1));
            return r - list.TopRow();
        }
        return -1;
    }

    std::unique_ptr<testkit::ChatNotices> notices_;
    std::unique_ptr<testkit::ScriptedPeer> vip_;
};

TEST_F(WarTeamWindowRoad, TheLeaderInvitesTalksRestrictsAndRemoves) {
    const auto captain = *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "tester_3");
    ASSERT_NE(StartAndLogIn(captain.account, captain.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the war-team line names the team",
                                 [] { return WarTeamLineText() == QStringLiteral("战队名：龙之队"); }));
    EXPECT_EQ(MyWarTeam().LeaderName, ShellMain().MyInfo.nickName);

    // vip_2 is online and leaves the team, so that it can invite him.
    vip_ = std::make_unique<testkit::ScriptedPeer>(tables_,
                                                   *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "vip_2"));
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    vip_->acceptInvitations = true;
    vip_->LeaveWarTeam(kServerKey);
    ASSERT_TRUE(bound_.WaitUntil("the team counts 39 members", [] { return MyWarTeam().MemberCount == 39; }));

    // War-team button 3: the leader's view; the states, then every member's details.
    const qsizetype before = links_->Chat().Received().size();
    Click(MainWindow()->iButWarTeam[3]);
    auto* window = MainWindow()->findChild<social::frmWarChat*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(window->ibtnAdd->isVisible());
    EXPECT_TRUE(window->ibtnDel->isVisible());
    EXPECT_FALSE(window->ibtnLeave->isVisible());
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives a question for each of the 39 members (119)",
                                 [&] { return ChatReceived(119).size() >= 39; }));
    QList<int> asked = ChatTypes().mid(before);
    asked.removeIf([](int type) { return type != 116 && type != 119; });
    ASSERT_EQ(asked.size(), 40);
    EXPECT_EQ(asked.first(), 116);
    EXPECT_EQ(asked.mid(1, 39), QList<int>(39, 119));

    // Invite vip_2: the search as an invitation opens the wizard, whose
    // invitation goes out; he agrees and his row appears.
    Click(window->txtSearchName);
    EXPECT_TRUE(window->txtSearchName->text().isEmpty()) << "the hint goes at the click";
    Type(window->txtSearchName, kVip);
    Click(window->ibtnAdd);
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server receives the search (109)", [&] { return !ChatReceived(109).isEmpty(); }));
    EXPECT_EQ(ChatReceived(109).last().fields.mid(1), (QStringList{"3", kVip}));
    social::frmSearch* wizard = nullptr;
    ASSERT_TRUE(bound_.WaitUntil("the search wizard shows vip_2", [&] {
        wizard = MainWindow()->findChild<social::frmSearch*>();
        return wizard && wizard->isVisible() && wizard->InviteMode() && wizard->Tag() == QLatin1String("2");
    }));
    Click(wizard->iBnext);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the invitation (125)",
                                 [&] { return !ChatReceived(125).isEmpty(); }));
    EXPECT_EQ(ChatReceived(125).first().fields.value(1), kVip);
    ASSERT_TRUE(bound_.WaitUntil("vip_2's row shows in the window", [&] { return RowOf(*window, kVip) != nullptr; }));
    EXPECT_EQ(MyWarTeam().MemberCount, 40);

    // A line with a face: 118, and its echo under the leader's heading.
    window->RichTextBoxSend->setFocus();
    Type(window->RichTextBoxSend, QStringLiteral("大家好\\05"));
    Enter(window->RichTextBoxSend);
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server receives the team line (118)", [&] { return !ChatReceived(118).isEmpty(); }));
    EXPECT_EQ(ChatReceived(118).first().fields.value(5), QStringLiteral("大家好\\05"));
    ASSERT_TRUE(bound_.WaitUntil("the captain's line shows in the team's chat", [&] {
        return window->RichTextBoxRec->toPlainText().contains(QStringLiteral("]（队长）: 大家好"));
    }));
    EXPECT_TRUE(window->RichTextBoxRec->toPlainText().contains(QStringLiteral("大家好") + QChar(QChar::ObjectReplacementCharacter)));
    EXPECT_TRUE(window->RichTextBoxSend->text().isEmpty()) << "emptied by the echo";

    // His check: 127, and the picture flips when the state report comes.
    ucList& list = window->ucLvChat->List();
    const ucList::Row vipRow = RowOf(*window, kVip);
    ASSERT_NE(vipRow, nullptr);
    const Picture allowed = vipRow->SubItem(WarChatPanel::kCheckColumn)->Picture;
    const int slot = ShowRow(*window, kVip);
    ASSERT_GE(slot, 0);
    const ucList::Box check = list.CheckBox(*vipRow->SubItem(WarChatPanel::kCheckColumn),
                                            list.Columns()[WarChatPanel::kCheckColumn], slot);
    const double x = (check.left + check.right) / 2.0, y = (check.top + check.bottom) / 2.0;
    list.FrameMouseDown(1, 0, x, y);
    list.FrameClick(x, y);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the battle switch (127)",
                                 [&] { return !ChatReceived(127).isEmpty(); }));
    EXPECT_EQ(ChatReceived(127).first().fields.mid(1), (QStringList{"4077", kVip, "0"}));
    ASSERT_TRUE(bound_.WaitUntil("vip_2's row shows the switch changed", [&] {
        return RowOf(*window, kVip) && RowOf(*window, kVip)->SubItem(WarChatPanel::kCheckColumn)->Picture != allowed;
    }));
    EXPECT_EQ(MyWarTeam().Member(ReturnIndexInWarTeamByName(kVip))->BattleAllowed, 0);
    EXPECT_TRUE(window->RichTextBoxRec->toPlainText().contains(kVip + QStringLiteral("被限制出征")));
    EXPECT_FALSE(test::SaveScreenshot(*window, QStringLiteral("war_team_window_leader_road")).isEmpty());

    // Right press on his row, "剔除队友", OK: 117 action 2, and his row goes.
    const int vipSlot = ShowRow(*window, kVip);
    list.FrameMouseDown(2, 0, 60, (vipSlot + 0.5) * list.RowHeight());
    QMenu* menu = LoadedMenu().WarChatMenu;
    ASSERT_TRUE(menu->isVisible());
    QAction* kick = menu->actions().value(0);
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->text(), QStringLiteral("剔除队友"));
    const qsizetype kicks = ChatReceived(117).size();
    kick->trigger();
    menu->hide();
    frmMsgBox* question = nullptr;
    ASSERT_TRUE(bound_.WaitUntil("the question to remove vip_2 shows", [&] {
        return (question = ShownBox(QStringLiteral("您确定剔除贵宾玩家二吗？"))) != nullptr;
    }));
    Click(question->ibtnOK);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the removal (117)",
                                 [&] { return ChatReceived(117).size() == kicks + 1; }));
    // The team's key, his member number (880002 in the sample teams), his name, removal.
    EXPECT_EQ(ChatReceived(117).last().fields.mid(1),
              (QStringList{QString::number(kServerKey), "880002", kVip, QString::number(kRemoved)}));
    ASSERT_TRUE(bound_.WaitUntil("vip_2's row goes", [&] { return RowOf(*window, kVip) == nullptr; }));
    EXPECT_TRUE(window->RichTextBoxRec->toPlainText().contains(QStringLiteral("贵宾玩家二被队长请出战队！")));
    EXPECT_EQ(MyWarTeam().MemberCount, 39);
}

}  // namespace
}  // namespace korvath::road

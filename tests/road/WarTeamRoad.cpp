// The user's war team: none after the login; the stand-in's team invites
// him and he agrees; the team arrives in three packets and shows in the
// war-team window; vip_2 talks and leaves; the captain removes the user.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamLine.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/chat/ScriptedPeer.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>

namespace korvath::road {
namespace {

const QString kTester = QStringLiteral("测试玩家一");
const QString kTeam = QStringLiteral("龙之队");
constexpr uint32_t kServerKey = 4077;
constexpr uint32_t kTeamNumber = 77;

class WarTeamRoad : public RoadLogin {
protected:
    void TearDown() override {
        vip_.reset();
        RoadLogin::TearDown();
    }
    static QStringList RowNames(const social::frmWarChat& window) {
        QStringList names;
        const ucList& list = window.ucLvChat->List();
        for (int r = 0; r < list.ListCount(); ++r) names << list.ListItem(r)->SubItem(1)->text;
        return names;
    }

    std::unique_ptr<testkit::ScriptedPeer> vip_;
};

TEST_F(WarTeamRoad, InvitedJoinedTalkedToLeftByVipAndRemovedByTheCaptain) {
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server gives the user a chat id", [] { return ShellMain().MyInfo.chatId > 0; }));
    ASSERT_TRUE(bound_.WaitUntil("the war-team line says the user is in no team",
                                 [] { return WarTeamLineText() == QStringLiteral("您还没有加入战队!"); }));
    EXPECT_EQ(MainWindow()->lblTeamName->text(), QStringLiteral("您还没有加入战队!"));
    vip_ = std::make_unique<testkit::ScriptedPeer>(tables_,
                                                   *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "vip_2"));
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";

    // The team invites the user; he agrees.
    chat_->WarTeams().SetPacketOrder({1, 3, 2});
    ASSERT_TRUE(chat_->WarTeams().Invite(kTeamNumber, kTester));
    frmMsgBox* invitation = nullptr;
    ASSERT_TRUE(bound_.WaitUntil("the team's invitation shows", [&] {
        return (invitation = ShownBox(QStringLiteral("战队【龙之队】邀请你加入,是否同意？"))) != nullptr;
    }));
    Click(invitation->ibtnOK);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the acceptance (126)",
                                 [&] { return !ChatReceived(126).isEmpty(); }));
    EXPECT_EQ(ChatReceived(126).first().fields.mid(1),
              (QStringList{"1", QStringLiteral("测试玩家三"), QString::number(kTeamNumber), kTeam}));

    // The team of 41 arrives as packets 1, 3, 2: one request for the states.
    ASSERT_TRUE(bound_.WaitUntil("the war-team line names the team",
                                 [] { return WarTeamLineText() == QStringLiteral("战队名：龙之队"); }));
    EXPECT_EQ(MainWindow()->lblTeamName->text(), QStringLiteral("战队名：龙之队"));
    EXPECT_EQ(MyWarTeam().MemberCount, 41);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the request for the states (116)",
                                 [&] { return ChatReceived(116).size() == 1; }));
    const QByteArray chatId = QByteArray::fromHex("31c80700");  // 510001
    // The frame receiver hands the body on with a terminator of its own.
    EXPECT_EQ(ChatReceived(116).first().raw.chopped(1), chatId + QByteArray::fromHex("ed0f0000"));

    // The war-team button shows the window; it asks for the states again and
    // for every member's details.
    Click(MainWindow()->iButWarTeam[3]);
    auto* window = MainWindow()->findChild<social::frmWarChat*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives a question for each of the 41 members (119)",
                                 [&] { return ChatReceived(119).size() == 41; }));
    ASSERT_TRUE(bound_.WaitUntil("the first row shows its level", [&] {
        return window->ucLvChat->List().ListItem(0) && window->ucLvChat->List().ListItem(0)->SubItem(3)->text == "35";
    }));
    EXPECT_EQ(RowNames(*window).size(), 41);
    EXPECT_EQ(RowNames(*window).first(), QStringLiteral("测试玩家三"));
    EXPECT_FALSE(test::SaveScreenshot(*window, QStringLiteral("war_team_window_road")).isEmpty());

    // vip_2's line shows under his nickname.
    vip_->WarChat(kServerKey, kTeamNumber, kTeam, QStringLiteral("欢迎新队友！"));
    const QRegularExpression heading(QStringLiteral("贵宾玩家二 \\[\\d\\d:\\d\\d:\\d\\d\\]: 欢迎新队友！"));
    ASSERT_TRUE(bound_.WaitUntil("vip_2's line shows in the team's chat", [&] {
        return heading.match(window->RichTextBoxRec->toPlainText()).hasMatch();
    })) << window->RichTextBoxRec->toPlainText().toStdString();

    // He leaves: a notice, and his row goes.
    vip_->LeaveWarTeam(kServerKey);
    ASSERT_TRUE(bound_.WaitUntil("the team's chat says vip_2 left", [&] {
        return window->RichTextBoxRec->toPlainText().contains(QStringLiteral("贵宾玩家二离开战队！"));
    }));
    EXPECT_FALSE(RowNames(*window).contains(kVip));
    EXPECT_EQ(MyWarTeam().MemberCount, 40);

    // The captain removes the user.
    ASSERT_TRUE(chat_->WarTeams().RemoveMember(kTester));
    ASSERT_TRUE(bound_.WaitUntil("the box says the captain removed the user",
                                 [] { return ShownBox(QStringLiteral("被队长请出战队！")) != nullptr; }));
    EXPECT_EQ(MainWindow()->lblTeamName->text(), QStringLiteral("您还没有加入战队!"));
    EXPECT_EQ(MyWarTeam().TeamId, 0);
    EXPECT_FALSE(window->isVisible());
}

// The captain's window stays closed while vip_2 talks; the line is written
// into it all the same, and shows at the end of the chat when he opens the
// window, after the member states its opening asks for have come.
TEST_F(WarTeamRoad, ALineThatCameWhileTheWindowWasClosedShowsWhenItOpens) {
    const testkit::SampleAccount captain = *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "tester_3");
    ASSERT_NE(StartAndLogIn(captain.account, captain.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the war-team line names the team",
                                 [] { return WarTeamLineText() == QStringLiteral("战队名：龙之队"); }));
    vip_ = std::make_unique<testkit::ScriptedPeer>(tables_,
                                                   *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "vip_2"));
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";

    const QString line = QStringLiteral("今晚八点训练，收到请回复");
    vip_->WarChat(kServerKey, kTeamNumber, kTeam, line);
    auto* window = MainWindow()->findChild<social::frmWarChat*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the team's chat holds vip_2's line",
                                 [&] { return window->RichTextBoxRec->toPlainText().contains(line); }));
    EXPECT_FALSE(window->isVisible());

    const qsizetype asked = ChatReceived(116).size();
    Click(MainWindow()->iButWarTeam[3]);
    ASSERT_TRUE(window->isVisible());
    // vip_2 logged in after the team came: the answer shows him online.
    const auto vipOnline = [&] {
        const ucList& list = window->ucLvChat->List();
        for (int r = 0; r < list.ListCount(); ++r)
            if (list.ListItem(r)->SubItem(1)->text == kVip) return list.ListItem(r)->SubItem(6)->text == QStringLiteral("在线");
        return false;
    };
    ASSERT_TRUE(bound_.WaitUntil("the window's request shows vip_2 online",
                                 [&] { return ChatReceived(116).size() > asked && vipOnline(); }));
    QTextEdit* chat = window->RichTextBoxRec;
    const QTextCursor at = chat->document()->find(line);
    ASSERT_FALSE(at.isNull());
    EXPECT_TRUE(chat->viewport()->rect().contains(chat->cursorRect(at)))
        << "in view, not scrolled away: " << chat->toPlainText().toStdString();
    EXPECT_FALSE(test::SaveScreenshot(*window, QStringLiteral("war_team_window_line_while_closed")).isEmpty());
}

}  // namespace
}  // namespace korvath::road

// The war-team window filled with a realistic team and chat, the directory
// showing a page, and what the war-team window asks for when it shows.
#include "../SocialFixture.h"

#include "Screenshot.h"
#include "WindowTestApp.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatRows.h"
#include "client/social/WarTeamDirectoryPage.h"
#include "client/social/WarTeamReplies.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/social/widgets/frmWarChat.h"
#include "client/social/widgets/frmWarTeam.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/paths/ProgramPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace socialtest {
namespace {

using korvath::MyWarTeam;

class WarTeamWindowsTest : public SocialTest {
protected:
    void SetUp() override {
        korvath::test::WindowTestApp();
        SocialTest::SetUp();
        const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        platform::SetProgramFolder(program);
        korvath::SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
        MyWarTeam() = {};
        korvath::WarTeamInfoAssembling() = false;
    }
    void TearDown() override {
        MyWarTeam() = {};
        korvath::WarTeamDirectory() = {};
        korvath::SkinImageList().SetPath(QString());
        platform::SetProgramFolder(QString());
        SocialTest::TearDown();
    }
    // The sample team as the chat server sends it: the captain offline,
    // me, vip_2 and a 16-byte name online, two members not allowed to battle.
    void ReceiveTeam() {
        const QList<std::tuple<QString, int, int>> members{
            {QStringLiteral("测试玩家三"), 10003, 1}, {QStringLiteral("测试玩家一"), 10001, 1},
            {QStringLiteral("贵宾玩家二"), 10002, 1}, {QStringLiteral("八个汉字的长名字"), 20001, 0},
            {QStringLiteral("offline_member16"), 20002, 1}, {QStringLiteral("离线队员"), 20003, 0}};
        QStringList f{"1", "1", "1", "4077", "77", QStringLiteral("测试玩家三"), QStringLiteral("龙之队"), "3",
                      QStringLiteral("每晚八点集合训练"), QString::number(members.size()), "12", "30", "8", "5600"};
        for (const auto& [name, number, bits] : members)
            f << name << "0" << QString::number(number) << QString::number(bits);
        korvath::RecMsg_111(f);
        korvath::RecMsg_116({"4077", "3", "1", QStringLiteral("测试玩家一"), "1", "1", QStringLiteral("贵宾玩家二"), "1",
                             "1", QStringLiteral("八个汉字的长名字"), "1"});
        const QList<QStringList> details{
            {QStringLiteral("测试玩家三"), "1", "10003", "98000", "120", "45", "35", "0", "0", "0", "0"},
            {QStringLiteral("测试玩家一"), "2", "10001", "3520", "18", "12", "9", "0", "0", "0", "0"},
            {QStringLiteral("贵宾玩家二"), "3", "10002", "45210", "66", "30", "21", "0", "0", "0", "0"},
            {QStringLiteral("八个汉字的长名字"), "4", "20001", "880", "5", "9", "4", "0", "0", "0", "0"}};
        for (const QStringList& d : details) korvath::RecMsg_119(d);
    }
};

TEST_F(WarTeamWindowsTest, MemberListAndChat) {
    korvath::social::frmWarChat window(nullptr);
    ASSERT_EQ(korvath::LoadedWarChatRows(), &window.Panel());
    ReceiveTeam();
    const korvath::ucList& list = window.ucLvChat->List();
    ASSERT_EQ(list.ListCount(), 6);
    EXPECT_EQ(list.ListItem(0)->SubItem(0)->text, QStringLiteral("测试玩家三"));
    EXPECT_EQ(list.ListItem(5)->SubItem(5)->text, QStringLiteral("离线"));

    window.RichTextBoxSend->setPlainText(QStringLiteral("我的草稿"));
    korvath::RecMsg_118({"510003", "4077", "77", QStringLiteral("龙之队"), QStringLiteral("测试玩家三"),
                         QStringLiteral("今晚八点训练赛，大家准时上线\\05")});
    korvath::RecMsg_118({"510002", "4077", "77", QStringLiteral("龙之队"), QStringLiteral("贵宾玩家二"),
                         QStringLiteral("收到！<b>不会迟到</b>\\12\\31")});
    korvath::RecMsg_117({"1", "77", "1", "0", QStringLiteral("新来的"), "0", "20009", "1"});
    korvath::RecMsg_116({"4077", "1", "2", QStringLiteral("八个汉字的长名字"), "0"});
    korvath::RecMsg_118({"0", "4077", "77", QStringLiteral("龙之队"), QStringLiteral("测试玩家一"), QStringLiteral("没送到")});
    EXPECT_EQ(window.RichTextBoxSend->toPlainText(), QStringLiteral("我的草稿")) << "notices and failures keep it";
    korvath::RecMsg_118({"510001", "4077", "77", QStringLiteral("龙之队"), QStringLiteral("测试玩家一"),
                         QStringLiteral("我也来")});
    EXPECT_TRUE(window.RichTextBoxSend->toPlainText().isEmpty()) << "my line came back";
    korvath::RecMsg_117({"1", "77", "2", "1", QStringLiteral("offline_member16"), "0", "0", "0"});

    const QString shown = window.RichTextBoxRec->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("]（队长）: 今晚八点训练赛，大家准时上线")));
    EXPECT_TRUE(shown.contains(QStringLiteral("收到！<b>不会迟到</b>"))) << "plain text";
    EXPECT_EQ(shown.count(QChar::ObjectReplacementCharacter), 3);
    EXPECT_TRUE(shown.contains(QStringLiteral("新来的加入战队,大家欢迎！")));
    EXPECT_TRUE(shown.contains(QStringLiteral("八个汉字的长名字被限制出征")));
    EXPECT_TRUE(shown.contains(QStringLiteral("给战队 龙之队 发送失败！可能网络原因。")));
    EXPECT_TRUE(shown.contains(QStringLiteral("offline_member16离开战队！")));
    window.Display();
    EXPECT_FALSE(korvath::test::SaveScreenshot(window, QStringLiteral("war_team_member_list_and_chat")).isEmpty());

    window.iBtnClean_Click();
    EXPECT_TRUE(window.RichTextBoxRec->toPlainText().isEmpty());
}

TEST_F(WarTeamWindowsTest, DisplayAsksForTheStatesAndEachMembersDetails) {
    korvath::social::frmWarChat window(nullptr);
    window.Display();
    EXPECT_TRUE(Sent().isEmpty()) << "no team, nothing asked";
    ReceiveTeam();
    Sent();
    window.Display();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[0].first, 116);
    EXPECT_EQ(sent[0].second, QByteArray::fromHex("89130000ed0f0000"));
    for (int i = 1; i < 7; ++i) EXPECT_EQ(sent[i].first, 119);
    EXPECT_EQ(window.lblTeamName->text(), QStringLiteral("龙之队"));
}

TEST_F(WarTeamWindowsTest, DirectoryShowsThePage) {
    korvath::social::frmWarTeam window(nullptr);
    QStringList page{"1", "1", "3", "8"};
    const QStringList names{QStringLiteral("龙之队"),   QStringLiteral("凤凰战队"), QStringLiteral("八个汉字的战队名字"),
                            QStringLiteral("Storm16_Clan_XYZ"), QStringLiteral("夜猫子"), QStringLiteral("冰封王座"),
                            QStringLiteral("兽族之光"), QStringLiteral("不死军团")};
    for (int i = 0; i < names.size(); ++i)
        page << QString::number(77 + i) << names[i] << QString::number(i % 4) << QString::number(40 - 3 * i)
             << QStringLiteral("战队公告第%1条：欢迎各路高手加入").arg(i + 1);
    window.Display();
    window.txtSearch->setText(QStringLiteral("搜"));
    korvath::RecMsg_113(page);
    EXPECT_EQ(window.lblWarTeamInfo[0]->text(), QStringLiteral("龙之队"));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(window.lblWarTeamInfo[2]->toolTip()).toPlainText(),
              QStringLiteral("战队公告第1条：欢迎各路高手加入"));
    EXPECT_EQ(window.lblPageNum->text(), QStringLiteral("1/3"));
    EXPECT_TRUE(window.txtSearch->text().isEmpty());
    EXPECT_FALSE(korvath::test::SaveScreenshot(window, QStringLiteral("war_team_directory_page")).isEmpty());
    window.ShutDown();
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.size(), 1);
}

}  // namespace
}  // namespace socialtest

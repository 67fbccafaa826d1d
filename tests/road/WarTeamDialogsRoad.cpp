// Creating a war team and paging the directory: the user without a team
// opens the create dialog from the war-team panel; the name he first types
// is taken and the server says so; a free name creates the team, which the
// directory's first page then lists; paging down asks for page 2.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarTeamLine.h"
#include "client/social/widgets/frmCreateWarTeam.h"
#include "client/social/widgets/frmWarTeam.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "platform/text/Gbk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace korvath::road {
namespace {

const QString kTakenName = QStringLiteral("龙之队");
const QString kFreeName = QStringLiteral("新龙之队");
const QString kInfo = QStringLiteral("每晚八点集合训练");

class WarTeamDialogsRoad : public RoadLogin {
protected:
    // Whether a pooled box showing `text` is up.
    static bool BoxShown(const QString& text) {
        for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
            const frmMsgBox* box = MsgBoxAt(slot);
            if (box && box->isVisible() && box->lblNote->text() == text) return true;
        }
        return false;
    }
    // The bodies the chat server received of one type, as sent.
    QList<QByteArray> ChatBodies(int cmdType) const {
        QList<QByteArray> bodies;
        for (const testkit::ServerMessage& m : links_->Chat().Received())
            // The frame receiver hands the body on with a terminator of its own.
            if (m.cmdType == cmdType) bodies << m.raw.chopped(1);
        return bodies;
    }
    static QByteArray ChatId() { return QByteArray::fromHex("31c80700"); }  // 510001
    static QByteArray PageAsked(int page) {
        return ChatId() + QByteArray(4, '\0') + FixedText({}, 16) + QByteArray(1, static_cast<char>(page)) + QByteArray(1, '\0');
    }
};

TEST_F(WarTeamDialogsRoad, ATeamIsCreatedAndTheDirectoryListsIt) {
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(bound_.WaitUntil("the war-team line says the user is in no team",
                                 [] { return WarTeamLineText() == QStringLiteral("您还没有加入战队!"); }));

    // The panel's create button opens the dialog; the first name is taken.
    Click(MainWindow()->iButWarTeam[0]);
    auto* dialog = MainWindow()->findChild<social::frmCreateWarTeam*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    Type(dialog->textWarTeamName, kTakenName);
    Type(dialog->txtWarTeamInfo, kInfo);
    Click(dialog->iButOK);
    const QString taken = QStringLiteral("战队名称【龙之队】已经存在，请换一个名称！");
    ASSERT_TRUE(bound_.WaitUntil("the box says the name is taken", [&] { return BoxShown(taken); }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->textWarTeamName->text(), kTakenName);

    // A free name: 112 byte for byte, the dialog hides and the team is the user's.
    dialog->textWarTeamName->clear();
    Type(dialog->textWarTeamName, kFreeName);
    Click(dialog->iButOK);
    ASSERT_TRUE(bound_.WaitUntil("the war-team line names the new team",
                                 [] { return WarTeamLineText() == QStringLiteral("战队名：新龙之队"); }));
    const QList<QByteArray> created = ChatBodies(112);
    ASSERT_EQ(created.size(), 2);
    EXPECT_EQ(created[1], ChatId() + FixedText(platform::ToGbk(kFreeName), 16) + FixedText(platform::ToGbk(kInfo), 100));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(BoxShown(QStringLiteral("创建战队成功!")));
    EXPECT_EQ(MyWarTeam().LeaderName, ShellMain().MyInfo.nickName);
    EXPECT_EQ(MyWarTeam().MemberCount, 1);

    // The directory's first page lists the new team; paging down asks for page 2.
    Click(MainWindow()->iButWarTeam[1]);
    auto* directory = MainWindow()->findChild<social::frmWarTeam*>();
    ASSERT_NE(directory, nullptr);
    ASSERT_TRUE(directory->isVisible());
    ASSERT_TRUE(bound_.WaitUntil("the directory shows page 1 of 3",
                                 [&] { return directory->lblPageNum->text() == QStringLiteral("1/3"); }));
    EXPECT_EQ(ChatBodies(113), QList<QByteArray>{PageAsked(1)});
    EXPECT_EQ(directory->lblWarTeamInfo[0]->text(), kFreeName);
    EXPECT_EQ(directory->lblWarTeamInfo[2]->text(), kInfo);
    EXPECT_EQ(directory->lblWarTeamInfo[4]->text(), QStringLiteral("1"));
    EXPECT_FALSE(test::SaveScreenshot(*directory, QStringLiteral("war_team_directory_road")).isEmpty());

    Click(directory->imgPageDown);
    ASSERT_TRUE(bound_.WaitUntil("the directory shows page 2 of 3",
                                 [&] { return directory->lblPageNum->text() == QStringLiteral("2/3"); }));
    EXPECT_EQ(ChatBodies(113).last(), PageAsked(2));
}

}  // namespace
}  // namespace korvath::road

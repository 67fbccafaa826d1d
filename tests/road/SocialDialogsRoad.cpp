// The social dialogs: a private chat opened from the friend list and sent
// with Ctrl+Enter, then a nickname search that opens the add-friend wizard,
// whose Next sends the request.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/social/widgets/frmSearch.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"
#include "platform/text/Gbk.h"
#include "testkit/chat/ScriptedPeer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

namespace korvath::road {
namespace {

const QString kStranger = QStringLiteral("测试玩家三");

class SocialDialogsRoad : public RoadLogin {
protected:
    void TearDown() override {
        vip_.reset();
        TalkQueue() = {};
        ChatWindows() = {};
        FriendRoster() = {};
        RoadLogin::TearDown();
    }
    // The body of the first message of `cmdType` the chat server received, as
    // it arrived (without the zero the link appends to every frame), in hex.
    std::string FirstRaw(int cmdType) const {
        for (const testkit::ServerMessage& m : links_->Chat().Received())
            if (m.cmdType == cmdType) return m.raw.chopped(1).toHex(' ').toStdString();
        return {};
    }
    static std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }
    static QByteArray Gbk(const QString& text) { return platform::ToGbk(text); }
    static QByteArray Number(uint32_t value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    }
    // A double click on the row of `name` where the list draws it.
    static bool DoubleClickRow(social::frmFriend& friends, const QString& name) {
        const ucList& rows = friends.UcLvFriend->List();
        int index = 0;
        while (index < rows.ListCount() && rows.ListItem(index)->Key != name) ++index;
        if (index == rows.ListCount()) return false;
        const QPointF at(40, index * rows.RowHeight() + rows.RowHeight() / 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, at, friends.UcLvFriend->mapToGlobal(at), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(friends.UcLvFriend, &event);
        }
        return true;
    }

    std::unique_ptr<testkit::ScriptedPeer> vip_;
};

TEST_F(SocialDialogsRoad, AChatFromTheFriendListAndAFriendRequestFromTheWizard) {
    vip_ = std::make_unique<testkit::ScriptedPeer>(tables_,
                                                   *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "vip_2"));
    vip_->autoAnswer = QStringLiteral("你好，我在");
    ASSERT_TRUE(StartAndLogIn(tester_.account, tester_.password));
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server gives the user a chat id", [] { return ShellMain().MyInfo.chatId > 0; }));
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    Click(MainWindow()->iButTitle[1]);
    auto* friends = MainWindow()->findChild<social::frmFriend*>();
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts vip_2 online",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(1/4)"); }));

    // A double click on vip_2 opens his chat window; "你好" goes with Ctrl+Enter.
    ASSERT_TRUE(DoubleClickRow(*friends, kVip));
    auto* chat = dynamic_cast<frmChat*>(ChatWindows().ChatForms.at(FindChatForm(kVip))->data());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->isVisible());
    Type(chat->RichTextBoxSpeak, QStringLiteral("你好"));
    QKeyEvent send(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(chat->RichTextBoxSpeak, &send);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the line (106)", [&] { return !FirstRaw(106).empty(); }));
    EXPECT_EQ(FirstRaw(106), Hex(Number(510001) + Number(0) + FixedText(Gbk(kVip), 16) +
                                 FixedText(Gbk(tester_.nickName), 16) + Gbk(QStringLiteral("你好"))));
    // The echo shows under my name and empties the box; vip_2's answer follows.
    ASSERT_TRUE(bound_.WaitUntil("vip_2's answer shows in the chat window", [&] {
        return chat->RichTextBoxChat->toPlainText().contains(QStringLiteral(" 你好，我在\n"));
    }));
    EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().contains(QStringLiteral(" 你好\n")));
    EXPECT_TRUE(chat->RichTextBoxSpeak->toPlainText().isEmpty());
    Click(chat->imgChatBut[1]);
    EXPECT_FALSE(chat->isVisible());

    // A nickname search finds a user who is not a friend: the wizard shows his
    // card, and Next sends the request with the note.
    Type(friends->txtSearchName, kStranger);
    Click(friends->iBsearch);
    social::frmSearch* wizard = nullptr;
    ASSERT_TRUE(bound_.WaitUntil("the search wizard shows the stranger", [&] {
        wizard = MainWindow()->findChild<social::frmSearch*>();
        return wizard && wizard->isVisible() && wizard->lblInfo[0]->text() == kStranger;
    }));
    EXPECT_EQ(wizard->Tag(), QStringLiteral("2"));
    EXPECT_EQ(wizard->lblInfo[3]->text(), QStringLiteral("离线"));
    Type(wizard->txtMsg, QStringLiteral(" 一起打魔兽吧 "));
    Click(wizard->iBnext);
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server receives the friend request (103)", [&] { return !FirstRaw(103).empty(); }));
    EXPECT_EQ(FirstRaw(103), Hex(Number(510001) + FixedText(Gbk(kStranger), 16) +
                                 FixedText(Gbk(QStringLiteral("一起打魔兽吧")), 32)));
    EXPECT_EQ(wizard->Tag(), QStringLiteral("3"));
    // The chat server answers that he is offline: the done step has nothing
    // left to wait for and closes.
    EXPECT_TRUE(bound_.WaitUntil("the wizard closes on the answer", [&] { return !wizard->isVisible(); }));
}

}  // namespace
}  // namespace korvath::road

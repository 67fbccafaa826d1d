// Room chat from the chat link: in "新手区" a game master's line shows and
// reaches the game, the user's blacklist keeps vip_2's lines away until he
// is taken off it, and the invitation boxes show.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/catalog/GameTable.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmNowChat.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/BlackList.h"
#include "client/social/ChatForms.h"
#include "client/social/ChatRouting.h"
#include "client/social/RoomChatRender.h"
#include "client/social/RoomChatRing.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "platform/text/Gbk.h"
#include "testkit/chat/ChatNotices.h"
#include "testkit/chat/ScriptedPeer.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace korvath::road {
namespace {

class RoomChatRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        notices_ = std::make_unique<testkit::ChatNotices>(*links_, *chat_);
        // The room server knows the user by the nickname the chat server does.
        links_->Answers().nickName = tester_.nickName;
        // The game link stands in for the running game: it keeps what the
        // room chat hands it.
        RoomChatPanel().gameLine = [this](int32_t b, const QByteArray& text) { gameLines_.append({b, text}); };
        SetGameChatLine([](const QByteArray&) {});
    }
    void TearDown() override {
        vip_.reset();
        gm_.reset();
        notices_.reset();
        // Nothing may wake the main window's chat timer once the window is gone.
        RoomChatLines() = {};
        InstallRoomChatPanelCalls({});
        RoadLogin::TearDown();
        SetGameChatLine(nullptr);
        SysMsgList() = {};
        BlackList() = {};
        TalkQueue() = {};
        ChatWindows() = {};
    }
    std::unique_ptr<testkit::ScriptedPeer> Peer(const char* account) const {
        return std::make_unique<testkit::ScriptedPeer>(
            tables_, *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QLatin1String(account)));
    }
    // The message box showing `text`, once one does.
    frmMsgBox* BoxShowing(const QString& text) const {
        frmMsgBox* found = nullptr;
        bound_.WaitOrFail("a box shows " + text.toStdString(), [&] {
            for (int16_t slot = 1; slot <= MsgBoxCount() && !found; ++slot) {
                frmMsgBox* box = MsgBoxAt(slot);
                if (box && box->isVisible() && box->lblNote->text() == text) found = box;
            }
            return found != nullptr;
        });
        return found;
    }
    // The user's sent chat-link messages of one type.
    QList<QStringList> ChatSent(int cmdType) const {
        QList<QStringList> sent;
        for (const testkit::ServerMessage& m : links_->Chat().Received())
            if (m.cmdType == cmdType && m.fields.value(0) == QLatin1String("510001")) sent << m.fields;
        return sent;
    }

    std::unique_ptr<testkit::ChatNotices> notices_;
    std::unique_ptr<testkit::ScriptedPeer> vip_;
    std::unique_ptr<testkit::ScriptedPeer> gm_;
    QList<std::pair<int32_t, QByteArray>> gameLines_;
};

TEST_F(RoomChatRoad, GameMasterLinesTheBlacklistAndInvitationBoxesInTheRoom) {
    Deployment().roomPort = links_->Room().Port();
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    // The chat login asks for the blacklist; the sample one has three names.
    ASSERT_TRUE(bound_.WaitUntil("the blacklist holds its three names", [] { return BlackList().Count == 3; }));
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    ASSERT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));
    vip_ = Peer("vip_2");
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    ASSERT_TRUE(vip_->EnterRoom(Ports(), 1, bound_.RemainingMs())) << "vip_2 enters room 1";
    gm_ = Peer("gm_9");
    ASSERT_TRUE(gm_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";

    // A game master's line: cyan under "GM[time]:", into the game as a
    // game-master line, and one more system message.
    const int16_t messages = SysMsgList().count;
    gm_->GmLine(QStringLiteral("今晚八点联赛开始报名"));
    frmNowChat& chat = LoadedPanel<frmNowChat>();
    const QRegularExpression gmLine(QStringLiteral("GM\\[\\d\\d:\\d\\d:\\d\\d\\]:今晚八点联赛开始报名"));
    ASSERT_TRUE(bound_.WaitUntil("the game master's line shows",
                                 [&] { return gmLine.match(chat.RichTextBoxTalk->toPlainText()).hasMatch(); }));
    const QTextBlock shown = chat.RichTextBoxTalk->document()->findBlock(
        static_cast<int>(chat.RichTextBoxTalk->toPlainText().indexOf(QStringLiteral("GM["))));
    EXPECT_EQ(shown.begin().fragment().charFormat().foreground().color(), QColor(0, 255, 255));
    ASSERT_EQ(gameLines_.size(), 1);
    EXPECT_EQ(gameLines_[0].first, 1);
    EXPECT_TRUE(gmLine.match(platform::FromGbk(gameLines_[0].second)).hasMatch());
    EXPECT_EQ(SysMsgList().count, messages + 1);

    // The stand-in blacklists vip_2 for the user: his next line makes no
    // window and no queue entry, and he hears it was not delivered.
    ASSERT_TRUE(notices_->Blacklist(tester_.account, kVip));
    frmMsgBox* added = BoxShowing(kVip + QStringLiteral(" 加入黑名单列表成功！"));
    ASSERT_NE(added, nullptr);
    Click(added->ibtnOK);
    EXPECT_EQ(BlackList().Name(4), kVip);
    vip_->Say(tester_.nickName, QStringLiteral("能看到吗"));
    ASSERT_TRUE(
        bound_.WaitUntil("the user's answer reaches vip_2", [&] { return !vip_->ChatArrivals(106).isEmpty(); }));
    EXPECT_EQ(vip_->ChatArrivals(106).first().value(0), QStringLiteral("0"));
    EXPECT_EQ(ChatWindows().ChatFormCount(), 0);
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);

    // Taken off the list, his line arrives again and waits for the tray
    // icon's click (the offscreen screen has no notification area: the main
    // window's tray icon is stood in).
    UiKit().TrayIcons[{MainWindow(), 0}] = new QSystemTrayIcon(MainWindow());
    ASSERT_TRUE(notices_->Unblacklist(tester_.account, kVip));
    frmMsgBox* removed = BoxShowing(kVip + QStringLiteral(" 已经从您的黑名单列表删除！"));
    ASSERT_NE(removed, nullptr);
    Click(removed->ibtnOK);
    vip_->Say(tester_.nickName, QStringLiteral("能看到吗"));
    ASSERT_TRUE(
        bound_.WaitUntil("vip_2's line waits in the talk queue", [] { return TalkQueue().TalkWaitCount == 1; }));

    // A war-team invitation closed with the box's close button refuses.
    ASSERT_TRUE(notices_->SendRaw(tester_.nickName, 125, {"510002", tester_.nickName, kVip, "9", QStringLiteral("龙之战队")}));
    frmMsgBox* warTeam = BoxShowing(QStringLiteral("战队【龙之战队】邀请你加入,是否同意？"));
    ASSERT_NE(warTeam, nullptr);
    EXPECT_FALSE(test::SaveScreenshot(*warTeam, QStringLiteral("war_team_invitation_box")).isEmpty());
    Click(warTeam->ibtnClose);
    ASSERT_TRUE(
        bound_.WaitUntil("the chat server receives the refusal (126)", [&] { return !ChatSent(126).isEmpty(); }));
    EXPECT_EQ(ChatSent(126).first(), (QStringList{"510001", "2", kVip, "9", QStringLiteral("龙之战队")}));

    // vip_2 invites the user into his party in this room; Cancel answers nothing.
    vip_->InviteToParty(tester_.nickName, 1, QStringLiteral("127.0.0.1"), 4242, 1);
    frmMsgBox* invitation = BoxShowing(QStringLiteral("【贵宾玩家二】邀请你加入他的队伍,是否同意"));
    ASSERT_NE(invitation, nullptr);
    EXPECT_FALSE(test::SaveScreenshot(*invitation, QStringLiteral("party_invitation_box")).isEmpty());
    Click(invitation->ibtnNO);
    // A request the client sends last on the chat link arrives after any answer.
    const qsizetype asked = ChatSent(120).size();
    SendMsg_120(ShellMain().MyInfo.chatId);
    ASSERT_TRUE(bound_.WaitUntil("the chat server receives the question (120)",
                                 [&] { return ChatSent(120).size() == asked + 1; }));
    EXPECT_TRUE(ChatSent(123).isEmpty());

    EXPECT_TRUE(boxes_.isEmpty());
}

}  // namespace
}  // namespace korvath::road

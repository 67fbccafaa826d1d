// Friends and private chat: the friend window after the login, vip_2 coming
// online, his line waiting behind the tray icon, and the answer.
#include "RoadFixture.h"

#include "Screenshot.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/net/NetState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shell/frmMenu.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/ChatRouting.h"
#include "client/social/FriendReplies.h"
#include "client/social/FriendRoster.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/widgets/frmChat.h"
#include "client/social/widgets/frmFriend.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "platform/clock/FakeClock.h"
#include "testkit/chat/ScriptedPeer.h"

#include <QLabel>
#include <QSystemTrayIcon>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>

namespace korvath::road {
namespace {

class FriendsRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        SetGameChatLine([this](const QByteArray& line) { gameLines_ << line; });
    }
    void TearDown() override {
        vip_.reset();
        SetGameChatLine(nullptr);
        TalkQueue() = {};
        ChatWindows() = {};
        FriendRoster() = {};
        RoadLogin::TearDown();
    }

    // Logs `account` in as the user does and opens the friend window with
    // the main window's title button.
    social::frmFriend* LogInAndOpenFriends(const QString& account, const QString& password) {
        if (!StartAndLogIn(account, password)) return nullptr;
        if (!bound_.WaitOrFail("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }))
            return nullptr;
        if (!bound_.WaitOrFail("the chat server gives the user a chat id",
                               [] { return ShellMain().MyInfo.chatId > 0; }))
            return nullptr;
        Click(MainWindow()->iButTitle[1]);
        auto* friends = MainWindow()->findChild<social::frmFriend*>();
        return friends && friends->isVisible() ? friends : nullptr;
    }
    static QList<QStringList> Rows(const social::frmFriend& window) {
        QList<QStringList> rows;
        const ucList& list = window.UcLvFriend->List();
        for (int r = 0; r < list.ListCount(); ++r) {
            const ucList::Row row = list.ListItem(r);
            rows.append({row->SubItem(0)->text, row->SubItem(1)->text, row->SubItem(2)->text});
        }
        return rows;
    }
    void StartVip() {
        vip_ = std::make_unique<testkit::ScriptedPeer>(tables_,
                                                       *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "vip_2"));
    }

    std::unique_ptr<testkit::ScriptedPeer> vip_;
    QList<QByteArray> gameLines_;
};

TEST_F(FriendsRoad, VipComesOnlineHisLineWaitsForTheTrayAndTheAnswerReachesHim) {
    social::frmFriend* friends = LogInAndOpenFriends(tester_.account, tester_.password);
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the friend list shows its four friends", [&] { return Rows(*friends).size() == 4; }));
    EXPECT_EQ(Rows(*friends).first(), (QStringList{kVip, "880002", "离线"}));
    EXPECT_EQ(friends->lbNum->text(), QStringLiteral("(0/4)"));

    // vip_2 logs in: his row turns online and moves up, the counter moves.
    StartVip();
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts vip_2 online",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(1/4)"); }));
    EXPECT_EQ(Rows(*friends).first(), (QStringList{kVip, "880002", "在线"}));
    EXPECT_EQ(FriendRoster().FriendList.at(FindFriendIdx(kVip))->ChatId, 510002);
    EXPECT_FALSE(test::SaveScreenshot(*friends, QStringLiteral("friend_window_online")).isEmpty());

    // His two lines come while no chat window of his shows: one queue entry,
    // both lines in the game. This desktop has a notification area (the
    // offscreen screen has none: the main window's tray icon is stood in),
    // whose icon blinks for the waiting window.
    UiKit().TrayIcons[{MainWindow(), 0}] = new QSystemTrayIcon(MainWindow());
    vip_->Say(tester_.nickName, QStringLiteral("你好"));
    vip_->Say(tester_.nickName, QStringLiteral("在吗？"));
    ASSERT_TRUE(bound_.WaitUntil("vip_2's two lines reach the client", [&] { return gameLines_.size() == 2; }));
    EXPECT_EQ(TalkQueue().TalkWaitCount, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^b9f3b1f6cde6bcd2b6fe5b\\w{16}5d3ac4e3bac3$"))
                    .match(QString::fromLatin1(gameLines_[0].toHex()))
                    .hasMatch())
        << gameLines_[0].toHex().toStdString();
    auto* chat = dynamic_cast<frmChat*>(ChatWindows().ChatForms.at(FindChatForm(kVip))->data());
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->isVisible());

    // A click on the tray icon shows the waiting window.
    SendWindowMessage(MainWindow(), WM_TRAYCALLBACK, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    EXPECT_EQ(chat->pos() * 15, QPoint(1500, 3750));
    EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().contains(QStringLiteral(" 你好\n")));

    // The answer: lost on its way back, it shows nothing and stays typed;
    // echoed, it shows under my name and empties the input.
    chat_->SetFault(106, testkit::ChatServer::Fault::kDrop);
    chat->RichTextBoxSpeak->setPlainText(QStringLiteral("  收到了 "));
    const qsizetype before = links_->Chat().Received().size();
    Click(chat->imgChatBut[0]);
    // The line went out (a keep-alive may come between).
    ASSERT_TRUE(bound_.WaitUntil("the line goes out to the chat server", [&] {
        const QList<testkit::ServerMessage>& received = links_->Chat().Received();
        return std::any_of(received.begin() + before, received.end(),
                           [](const testkit::ServerMessage& m) { return m.cmdType == 106; });
    }));
    // The answer to a search the client sends last comes after anything the
    // server sent for the line; its handler here only notes its arrival.
    bool answered = false;
    Net().dispatch.RegisterChatHandler(109, [&](const QStringList&) { answered = true; });
    SendMsg_109(ShellMain().MyInfo.chatId, 1, QStringLiteral("nobody"));
    ASSERT_TRUE(bound_.WaitUntil("the chat server answers the search", [&] { return answered; }));
    Net().dispatch.RegisterChatHandler(109, &RecMsg_109);
    EXPECT_FALSE(chat->RichTextBoxChat->toPlainText().contains(QStringLiteral("收到了")));
    EXPECT_EQ(chat->RichTextBoxSpeak->toPlainText(), QStringLiteral("  收到了 "));

    chat_->SetFault(106, testkit::ChatServer::Fault::kNone);
    Click(chat->imgChatBut[0]);
    // His own two lines came back to him as echoes; mine is the third.
    ASSERT_TRUE(bound_.WaitUntil("the user's line reaches vip_2", [&] { return vip_->ChatArrivals(106).size() == 3; }));
    EXPECT_EQ(vip_->ChatArrivals(106).last(), (QStringList{"510001", "0", kVip, tester_.nickName, "收到了"}));
    const QByteArray frame = links_->Chat().Peers().front()->BytesReceived().right(19 + 4 + 4 + 16 + 16 + 6);
    EXPECT_EQ(frame.mid(19).toHex(' '), (QByteArray::fromHex("31c80700 00000000") +
                                         FixedText(QByteArray::fromHex("b9f3b1f6cde6bcd2b6fe"), 16) +
                                         FixedText(QByteArray::fromHex("b2e2cad4cde6bcd2d2bb"), 16) +
                                         QByteArray::fromHex("cad5b5bdc1cb"))
                                            .toHex(' '));
    ASSERT_TRUE(bound_.WaitUntil("the chat window empties its speak box",
                                 [&] { return chat->RichTextBoxSpeak->toPlainText().isEmpty(); }));
    EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().contains(tester_.nickName + QLatin1Char(' ')));
    EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().contains(QStringLiteral(" 收到了\n")));

    // vip_2 leaves: the row goes offline, and a line to him comes back undelivered.
    vip_->LeaveChat();
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts vip_2 offline",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(0/4)"); }));
    chat->RichTextBoxSpeak->setPlainText(QStringLiteral("下次见"));
    Click(chat->imgChatBut[0]);
    ASSERT_TRUE(bound_.WaitUntil("the chat window says the line was not delivered", [&] {
        return chat->RichTextBoxChat->toPlainText().contains(QStringLiteral("发送失败"));
    }));
    EXPECT_TRUE(chat->RichTextBoxChat->toPlainText().endsWith(
        QStringLiteral("\n  给好友 贵宾玩家二 发送失败！可能用户已下线,或网络原因。\n")));
    EXPECT_FALSE(test::SaveScreenshot(*chat, QStringLiteral("chat_window_from_tray")).isEmpty());
    EXPECT_TRUE(boxes_.isEmpty());
}

// tester_3's client is killed on the main page: the stand-in holds a line to
// him until his link has stayed closed longer than a move takes, and the
// line stays in the box until then. The user types a second line behind it
// and sends again: each line reaches the server once, as typed, and both
// come back undelivered.
TEST_F(FriendsRoad, TwoLinesToAFriendKilledOnTheMainPageReachTheServerEachOnceAsTyped) {
    const QString third = QStringLiteral("测试玩家三");
    chat_->Friends()["tester_1"].append({third, QStringLiteral("tester_3"), 880003});
    social::frmFriend* friends = LogInAndOpenFriends(tester_.account, tester_.password);
    ASSERT_NE(friends, nullptr);
    auto killed = std::make_unique<testkit::ScriptedPeer>(
        tables_, *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "tester_3"));
    ASSERT_TRUE(killed->LogIn(Ports(), bound_.RemainingMs()))
        << "the scripted peer logs in on the game and chat servers";
    ASSERT_TRUE(bound_.WaitUntil("the friend list shows tester_3 online", [&] {
        return Rows(*friends).contains(QStringList{third, "880003", "在线"});
    }));
    platform::FakeClock clock(platform::TimeGetTime());
    killed.reset();
    ASSERT_TRUE(bound_.WaitUntil("the chat server drops tester_3's link",
                                 [&] { return !links_->Linked(QStringLiteral("tester_3")); }));

    auto* chat = dynamic_cast<frmChat*>(ChatFormAt(FindChatForm(third)));
    ASSERT_NE(chat, nullptr);
    chat->Display();
    const auto linesSent = [&] {
        QStringList texts;
        for (const testkit::ServerMessage& m : ChatReceived(106)) texts << m.fields.value(4);
        return texts;
    };
    Type(chat->RichTextBoxSpeak, QStringLiteral("norm +1.5"));
    Click(chat->imgChatBut[0]);
    ASSERT_TRUE(
        bound_.WaitUntil("the first line goes out to the chat server", [&] { return linesSent().size() == 1; }));
    EXPECT_EQ(chat->RichTextBoxSpeak->toPlainText(), QStringLiteral("norm +1.5")) << "the line waits for its answer";
    Type(chat->RichTextBoxSpeak, QStringLiteral("norm +3"));
    Click(chat->imgChatBut[0]);
    ASSERT_TRUE(
        bound_.WaitUntil("the second line goes out to the chat server", [&] { return linesSent().size() == 2; }));

    clock.Advance(testkit::ChatServer::kMovingMs + 1);
    ASSERT_TRUE(bound_.WaitUntil("the chat window says both lines were not delivered", [&] {
        return chat->RichTextBoxChat->toPlainText().count(QStringLiteral("发送失败")) == 2;
    }));
    EXPECT_EQ(linesSent().join(QLatin1Char('|')).toStdString(), "norm +1.5|norm +3");
    const QString conversation = chat->RichTextBoxChat->toPlainText();
    EXPECT_LT(conversation.indexOf(QStringLiteral(" norm +1.5\n")), conversation.indexOf(QStringLiteral(" norm +3\n")));
    EXPECT_TRUE(chat->RichTextBoxSpeak->toPlainText().isEmpty());
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(FriendsRoad, TheFullestListScrollsAndAnEmptyOneCountsNothing) {
    // tester_3's list one short of the most, and tester_1 taken into it.
    chat_->Friends()["tester_3"].append({QStringLiteral("测试玩家一"), tester_.account, 880001});
    social::frmFriend* friends = LogInAndOpenFriends(QStringLiteral("tester_3"), QStringLiteral("test3456"));
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(
        bound_.WaitUntil("the friend list shows its 204 friends", [&] { return Rows(*friends).size() == 204; }));
    EXPECT_EQ(friends->lbNum->text(), QStringLiteral("(0/204)"));
    EXPECT_GT(Rows(*friends).size(), friends->UcLvFriend->List().PageRows());
    EXPECT_FALSE(test::SaveScreenshot(*friends, QStringLiteral("friend_window_full")).isEmpty());
}

TEST_F(FriendsRoad, AUserWithoutFriendsSeesAnEmptyList) {
    chat_->Friends()["tester_1"].clear();
    social::frmFriend* friends = LogInAndOpenFriends(tester_.account, tester_.password);
    ASSERT_NE(friends, nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts no friends",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(0/0)"); }));
    EXPECT_TRUE(Rows(*friends).isEmpty());
    EXPECT_FALSE(test::SaveScreenshot(*friends, QStringLiteral("friend_window_empty")).isEmpty());
}

// vip_2 is in a room: "好友追踪" of the friend list asks where, and OK to the
// question enters his room; when he moves on, the chat window's follow
// button takes the user after him.
TEST_F(FriendsRoad, FollowingVipIntoHisRoomFromTheMenuAndFromTheChatWindow) {
    Deployment().roomPort = links_->Room().Port();
    social::frmFriend* friends = LogInAndOpenFriends(tester_.account, tester_.password);
    ASSERT_NE(friends, nullptr);
    StartVip();
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    ASSERT_TRUE(bound_.WaitUntil("the friend list counts vip_2 online",
                                 [&] { return friends->lbNum->text() == QStringLiteral("(1/4)"); }));
    ASSERT_EQ(Rows(*friends).first().first(), kVip);
    ASSERT_TRUE(vip_->EnterRoom(Ports(), 1, bound_.RemainingMs())) << "vip_2 enters room 1";
    const auto follow = [this](int16_t roomId) {
        const RoomRef room = FindGameRoom(1, roomId);
        ASSERT_TRUE(room);
        const QString roomName = room->roomName;
        frmMsgBox* question = nullptr;
        const QString text = QStringLiteral("您的好友 ") + kVip + QStringLiteral(" 在房间 ") + roomName +
                             QStringLiteral(" 确定跟随好友进入房间吗？");
        EXPECT_TRUE(bound_.WaitUntil("the question to follow vip_2 shows", [&] {
            return (question = ShownBox(text)) != nullptr;
        })) << roomName.toStdString();
        if (question) Click(question->ibtnOK);
    };

    RightClickRow(*friends->UcLvFriend, 0);
    Choose(LoadedMenu().FriendMenu, 5);
    follow(1);
    ASSERT_TRUE(
        bound_.WaitUntil("the user follows vip_2 into room 1", [] { return InRoom() && Catalog().CurRoomId == 1; }));

    // He moves to the room of hosts; the chat window's follow button.
    const auto enteredHosts = [&] {
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType == 2 && m.fields.value(0) == QLatin1String("vip_2") && m.fields.value(3) == QLatin1String("10"))
                return true;
        return false;
    };
    vip_->EnterRoom(Ports(), 10, bound_.RemainingMs());
    ASSERT_TRUE(bound_.WaitUntil("the room server hears vip_2 enter the room of hosts", enteredHosts));
    RightClickRow(*friends->UcLvFriend, 0);
    Choose(LoadedMenu().FriendMenu, 1);
    auto* chat = dynamic_cast<frmChat*>(ChatWindows().ChatForms.at(FindChatForm(kVip))->data());
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->isVisible());
    Click(chat->imgChatBut[2]);
    follow(10);
    ASSERT_TRUE(bound_.WaitUntil("the user follows vip_2 into the room of hosts",
                                 [] { return InRoom() && Catalog().CurRoomId == 10; }));
    EXPECT_TRUE(boxes_.isEmpty());
}

}  // namespace
}  // namespace korvath::road

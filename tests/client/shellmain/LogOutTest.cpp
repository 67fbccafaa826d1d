#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/game/ScoreList.h"
#include "client/game/team/Team.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/PlayerLists.h"
#include "client/net/NetState.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/social/SocialLogOut.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "client/video/videostateapi/VideoState.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace korvath::test {
namespace {

// The user's answer to the "changeuser" box.
MsgBoxAnswer Answer(int16_t result) {
    MsgBoxAnswer a;
    a.result = result;
    a.Tag = QStringLiteral("changeuser");
    return a;
}

// Stands in for a secondary window: records the calls it gets by name.
class RecordingForm : public QObject {
    Q_OBJECT
public:
    RecordingForm(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}
    Q_INVOKABLE void ShutDown() { log_ << name_ + QStringLiteral(" ShutDown"); }
    Q_INVOKABLE void ClearFriends() { log_ << name_ + QStringLiteral(" ClearFriends"); }
    Q_INVOKABLE void iBtnClean_Click() { log_ << name_ + QStringLiteral(" iBtnClean_Click"); }

private:
    QString name_;
    QStringList& log_;
};

class LogOutTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        LogOutCalls calls;
        calls.unhookMainWindow = [this] { calls_ << QStringLiteral("unhook"); };
        calls.removeTrayIcon = [this] { calls_ << QStringLiteral("tray off"); };
        calls.shutVisibleBoxes = [this] { calls_ << QStringLiteral("boxes"); };
        calls.wait = [this](std::function<void()> rest) { waiting_ = std::move(rest); };
        calls.showMainPage = [this] { calls_ << QStringLiteral("main page"); };
        calls.hideMainWindow = [this] { calls_ << QStringLiteral("main hidden"); };
        calls.showLoginWindow = [this](bool emptyPassword) {
            calls_ << (emptyPassword ? QStringLiteral("login shown, password emptied") : QStringLiteral("login shown"));
        };
        calls.loginInitFrame = [this] { calls_ << QStringLiteral("login initFrame"); };
        calls.selectListServer = [this] { calls_ << QStringLiteral("SelectListServer"); };
        calls.forgetSocial = ForgetSocialUser;
        calls.forgetRoomPlayers = ForgetRoomPlayers;
        calls.forgetTeam = ForgetTeam;
        calls.shutPrivateChats = ShutPrivateChats;
        calls.forgetRoomVoice = ForgetRoomVoice;
        calls.forgetScores = ForgetScores;
        InstallLogOutCalls(std::move(calls));
        RegisterChangeUserAction(timers_);
        UserInfo& me = ShellMain().MyInfo;
        me.userId = 123456;
        me.chatId = 5001;
        GameSocket().SetState(7);
        ChatSocket().SetState(7);
        for (MainTimer t : {MainTimer::TimerKeepAlive, MainTimer::TimerEnterRoom, MainTimer::TimerChatBuffer,
                            MainTimer::TimerUpdateState, MainTimer::timerRoomVoice, MainTimer::TimerTessin})
            timers_.SetOn(t, true);
    }
    void TearDown() override {
        InstallLogOutCalls({});
        FriendRoster() = {};
        MyWarTeam() = {};
        PlayerLists() = {};
        TalkQueue() = {};
        Team() = {};
        Scores() = {};
        Video() = {};
        ChatWindows() = {};
        PendingInvite() = {};
        RoomEntryFixture::TearDown();
    }
    void Load(RecordingForm& form, const char* name) {
        ProgramWindows().Forms.insert(QLatin1String(name), &form);
        ProgramWindows().FormOpen.insert(QLatin1String(name), true);
    }
    void FinishWait() {
        ASSERT_TRUE(waiting_);
        auto rest = std::move(waiting_);
        waiting_ = nullptr;
        rest();
    }

    MainTimers timers_;
    std::function<void()> waiting_;
    QStringList windows_;
};

TEST_F(LogOutTest, TellsBothServersEmptiesTheUserAndStopsTheServerTimers) {
    FriendInfo friendOne;
    friendOne.NickName = QStringLiteral("vip_2");
    FriendRoster().FriendList.append(friendOne);
    MyWarTeam().TeamId = 9;
    PlayerRecord player;
    player.name = QStringLiteral("路人甲");
    PlayerLists().RoomPlayerList.Put(player);
    PlayerLists().PlayerCache.Add(player);
    TalkQueue().TalkWaitCount = 2;
    TalkQueue().TalkList = {3, 4};
    Team().TeamKind = 3;
    Team().MyPartyRole = 1;
    GameStart().LastMatchQueueTime = 5;
    Video().RoomVoiceOn = true;
    Scores().ScoreCount = 2;
    ShellMain().RoomLink = {77, 2};
    PendingInvite() = {77, 1, 2};
    MyLogin().serverTime = 1765580000;
    MyLogin().tickBase = 2;
    MyLogin().actNum = 1;
    MyLogin().actRight = {ActRight{}, ActRight{3001, 1}};

    CleanUp(timers_);
    EXPECT_EQ(SentBodies(ChatSocket(), 107), QList<QByteArray>{QByteArray("\x89\x13\x00\x00\x02", 5)});
    EXPECT_EQ(SentBodies(GameSocket(), 4), QList<QByteArray>{QByteArray("\x40\xE2\x01\x00\x00\x00\x00\x00", 8)});
    EXPECT_EQ(ShellMain().MyInfo.userId, 0);
    EXPECT_EQ(ShellMain().MyInfo.chatId, 0);
    EXPECT_TRUE(ShellMain().MyInfo.account.isEmpty());
    // The next user's rooms are neither timed nor filtered by this one's login.
    EXPECT_EQ(MyLogin().serverTime, 0u);
    EXPECT_EQ(MyLogin().tickBase, 0u);
    EXPECT_EQ(MyLogin().Act(1), nullptr);
    EXPECT_TRUE(MyLogin().actRight.isEmpty());
    EXPECT_TRUE(Net().IsClosing);
    EXPECT_EQ(MyWarTeam().TeamId, 0);
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerNum(), 0);
    EXPECT_EQ(PlayerLists().PlayerCache.UpperBound(), 0);
    EXPECT_EQ(TalkQueue().TalkWaitCount, 0);
    EXPECT_TRUE(TalkQueue().TalkList.isEmpty());
    EXPECT_EQ(Team().TeamKind, 0);
    EXPECT_EQ(Team().MyPartyRole, 0);
    EXPECT_EQ(PendingInvite().PendingInviteCode, 0u);
    for (MainTimer t : {MainTimer::TimerKeepAlive, MainTimer::TimerEnterRoom, MainTimer::TimerChatBuffer,
                        MainTimer::TimerUpdateState, MainTimer::timerRoomVoice})
        EXPECT_FALSE(timers_.IsOn(t)) << MainTimers::Name(t).toStdString();
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerTessin));
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("unhook"), QStringLiteral("tray off")}));

    // Friend entries arriving during the wait are gone afterwards; a second
    // call meanwhile does nothing.
    EXPECT_TRUE(CleanUpRunning());
    FriendRoster().FriendList.append(friendOne);
    CleanUp(timers_);
    EXPECT_EQ(SentBodies(GameSocket(), 4).size(), 1);
    FinishWait();
    EXPECT_FALSE(CleanUpRunning());
    EXPECT_EQ(FriendRoster().FriendCount(), 0);
    EXPECT_FALSE(Video().RoomVoiceOn);
    EXPECT_EQ(GameStart().LastMatchQueueTime, 0);
    EXPECT_EQ(ShellMain().RoomLink.time, 0u);
    EXPECT_EQ(ShellMain().RoomLink.state, 0);
    EXPECT_EQ(Scores().ScoreCount, 0);
}

TEST_F(LogOutTest, WithoutAChatLoginOnlyTheGameLinkHearsOfIt) {
    ShellMain().MyInfo.chatId = 0;
    CleanUp(timers_);
    FinishWait();
    EXPECT_TRUE(SentBodies(ChatSocket(), 107).isEmpty());
    EXPECT_EQ(SentBodies(GameSocket(), 4).size(), 1);
}

TEST_F(LogOutTest, LoadedWindowsAreShutInOrderAndOthersAreLeftAlone) {
    RecordingForm friends(QStringLiteral("frmfriend"), windows_);
    RecordingForm score(QStringLiteral("frmscore"), windows_);
    RecordingForm warChat(QStringLiteral("frmwarchat"), windows_);
    RecordingForm web(QStringLiteral("frmweb"), windows_);
    // A private chat window belongs to the main window, which deletes it.
    QPointer<QObject> chat = new RecordingForm(QStringLiteral("chat 1"), windows_);
    RecordingForm notLoaded(QStringLiteral("frmsearch"), windows_);
    for (auto [form, name] : {std::pair{&web, "frmweb"}, std::pair{&warChat, "frmwarchat"},
                              std::pair{&score, "frmscore"}, std::pair{&friends, "frmfriend"}})
        Load(*form, name);
    // Made but never loaded: not reached.
    ProgramWindows().Forms.insert(QStringLiteral("frmsearch"), &notLoaded);
    ChatWindows().ChatForms.append(chat);
    CleanUp(timers_);
    EXPECT_TRUE(windows_.isEmpty());
    FinishWait();
    EXPECT_EQ(windows_, (QStringList{"frmfriend ClearFriends", "frmfriend ShutDown", "frmscore ShutDown",
                                     "chat 1 ShutDown", "frmwarchat iBtnClean_Click", "frmwarchat ShutDown",
                                     "frmweb ShutDown"}));
    EXPECT_TRUE(calls_.contains(QStringLiteral("boxes")));
    // The old account's conversations do not wait for the next one.
    EXPECT_EQ(ChatWindows().ChatFormCount(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chat.isNull());
    delete chat.data();
}

TEST_F(LogOutTest, ChangeUserLeavesLogsOutAndReturnsToTheLoginWindow) {
    EnterDirectly(1);
    Catalog().GameList.Write(1)->runState = 2;
    RunMsgBoxAction(Answer(0));
    EXPECT_TRUE(SentBodies(GameSocket(), 4).isEmpty());
    EXPECT_EQ(ShellMain().MyInfo.userId, 123456);

    Catalog().GameList.Write(1)->runState = 0;
    calls_.clear();
    RunMsgBoxAction(Answer(0));
    // The room left (user id, 1, room), then the log-out's (user id, 0, 0).
    EXPECT_EQ(SentBodies(GameSocket(), 4),
              (QList<QByteArray>{QByteArray("\x40\xE2\x01\x00\x01\x00\x01\x00", 8),
                                 QByteArray("\x40\xE2\x01\x00\x00\x00\x00\x00", 8)}));
    FinishWait();
    const qsizetype start = calls_.indexOf(QStringLiteral("tab 1 \"\""));
    ASSERT_GE(start, 0);
    EXPECT_EQ(calls_.mid(start), (QStringList{"tab 1 \"\"", "main page", "main hidden", "login shown, password emptied",
                                              "login initFrame", "SelectListServer"}));
    // Cancel does nothing.
    RunMsgBoxAction(Answer(1));
    EXPECT_FALSE(waiting_);
}

}  // namespace
}  // namespace korvath::test

#include "LogOutTest.moc"

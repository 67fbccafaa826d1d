#include "client/shellmain/LogOut.h"

#include "client/catalog/LoginGrants.h"
#include "client/net/NetState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomLeave.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/PendingInvite.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace korvath {
namespace {

constexpr int kWaitMs = 20;
constexpr int kStateGone = 2;

bool& Running() {
    static bool running = false;
    return running;
}

// A window of the given name, only when it was loaded: one never loaded is
// not made just to be hidden.
QObject* Loaded(const char* name) {
    const WindowRegistry& windows = ProgramWindows();
    const QString key = QLatin1String(name);
    return windows.FormOpen.value(key) ? windows.Forms.value(key).data() : nullptr;
}

void Invoke(QObject* window, const char* name, const char* method) {
    if (!window) return;
    if (!QMetaObject::invokeMethod(window, method, Qt::DirectConnection))
        WriteLog(QStringLiteral("%1  %2:  the window has no such call").arg(QLatin1String(method), QLatin1String(name)));
}

void ShutDown(const char* name) { Invoke(Loaded(name), name, "ShutDown"); }

void HideWindows() {
    if (QObject* friends = Loaded("frmfriend")) {
        Invoke(friends, "frmfriend", "ClearFriends");
        Invoke(friends, "frmfriend", "ShutDown");
    }
    ShutDown("frmscore");
    ShutDown("frmlead");
    CallInstalled(LogOutWindows().shutVisibleBoxes, "shutVisibleBoxes");
    ShutDown("frmchat");
    // Every private chat window goes too, with its conversation: the next
    // account in this process finds none of the old account's talk.
    CallInstalled(LogOutWindows().shutPrivateChats, "shutPrivateChats");
    for (const char* name : {"frmcreatewarteam", "frmmapdown", "frmpichelp0", "frmwar3key", "frmsearch", "frmsetpath"})
        ShutDown(name);
    if (QObject* warChat = Loaded("frmwarchat")) {
        Invoke(warChat, "frmwarchat", "iBtnClean_Click");
        Invoke(warChat, "frmwarchat", "ShutDown");
    }
    for (const char* name : {"frmwarteam", "frmweb", "frmtips"}) ShutDown(name);
}

void AfterWait(const std::function<void()>& then) {
    CallInstalled(LogOutWindows().forgetRoomVoice, "forgetRoomVoice");
    ShellMain().RoomLink = {};
    HideWindows();
    CallInstalled(LogOutWindows().forgetScores, "forgetScores");
    Running() = false;
    if (then) then();
}

}  // namespace

LogOutCalls& LogOutWindows() {
    static LogOutCalls calls;
    return calls;
}

void InstallLogOutCalls(LogOutCalls calls) { LogOutWindows() = std::move(calls); }

bool CleanUpRunning() { return Running(); }

void CleanUp(MainTimers& timers, std::function<void()> then) {
    if (Running()) return;
    Running() = true;
    ShellMainState& shell = ShellMain();
    const LogOutCalls& w = LogOutWindows();
    if (shell.MyInfo.chatId > 0) SendMsg_107(shell.MyInfo.chatId, kStateGone);
    // The old account's unread chats go with its war teams and friends: the
    // tray stops blinking for them.
    CallInstalled(w.forgetSocial, "forgetSocial");
    const int32_t userId = shell.MyInfo.userId;
    shell.MyInfo = {};
    MyLogin() = {};
    // The next user sees no player the previous one looked up.
    CallInstalled(w.forgetRoomPlayers, "forgetRoomPlayers");
    // Tabs 0 and 1 of the room player panel go with the list they show.
    Invoke(Loaded("frmroomplayer"), "frmroomplayer", "ClearPlayerTabs");
    CallInstalled(w.forgetTeam, "forgetTeam");
    // A party invitation the old account accepted is not used by the next.
    PendingInvite() = {};
    for (MainTimer timer : {MainTimer::TimerKeepAlive, MainTimer::TimerEnterRoom, MainTimer::TimerChatBuffer,
                            MainTimer::TimerUpdateState, MainTimer::timerRoomVoice}) {
        timers.SetOn(timer, false);
    }
    Net().IsClosing = true;
    SendMsg_4(userId, 0, 0);
    CallInstalled(w.unhookMainWindow, "unhookMainWindow");
    CallInstalled(w.removeTrayIcon, "removeTrayIcon");
    auto rest = [then = std::move(then)] { AfterWait(then); };
    if (LogOutWindows().wait) {
        LogOutWindows().wait(std::move(rest));
    } else {
        QTimer::singleShot(kWaitMs, std::move(rest));
    }
}

void ReturnToLogin(bool mainPageFirst, bool emptyPassword) {
    LogOutCalls& w = LogOutWindows();
    mainwindow::SetRoomTitle(1, QString(), nullptr);
    if (mainPageFirst) CallInstalled(w.showMainPage, "showMainPage");
    CallInstalled(w.hideMainWindow, "hideMainWindow");
    CallInstalled(w.showLoginWindow, "showLoginWindow", emptyPassword);
    CallInstalled(w.loginInitFrame, "loginInitFrame");
    CallInstalled(w.selectListServer, "selectListServer");
}

void RegisterChangeUserAction(MainTimers& timers) {
    SetMsgBoxAction(
        QStringLiteral("changeuser"),
        [&timers](const MsgBoxAnswer&) {
            if (!CheckLeaveRoom()) return;
            LeaveRoom();
            CleanUp(timers, [] { ReturnToLogin(true, true); });
        },
        nullptr);
}

}  // namespace korvath

#include "client/app/Main.h"

#include "client/app/frmMain.h"
#include "client/shell/ExitDialogWindow.h"
#include "client/shell/ShellWindows.h"
#include "client/shell/TrayIconMouse.h"
#include "client/ui/WindowRegistry.h"

#include "client/app/DataInit.h"
#include "client/app/GameStartInstalls.h"
#include "client/app/GameTeamInstalls.h"
#include "client/app/HeapThresholds.h"
#include "client/app/LoginGameWatch.h"
#include "client/app/QtTranslations.h"
#include "client/app/ReplayLibrary.h"
#include "client/app/RoomReplies.h"
#include "client/app/ShellMenuInstalls.h"
#include "client/app/ShellTrayInstalls.h"
#include "client/app/SocialRoomInstalls.h"
#include "client/app/UserPanelShow.h"
#include "client/app/VideoPageWindowBinding.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/game/GameFileRestore.h"
#include "client/game/GameStartCalls.h"
#include "client/game/StartUserFiles.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/link/TessinMessagePump.h"
#include "client/game/start/GameStart.h"
#include "client/game/start/War3Folder.h"
#include "client/game/team/TeamTrafficReplies.h"
#include "client/lobby/MatchTeamPanel.h"
#include "client/lobby/RoomChat.h"
#include "client/lobby/RoomPlayerReplies.h"
#include "client/net/MessageCatalog.h"
#include "client/net/NetState.h"
#include "client/settings/SettingsForms.h"
#include "client/shell/ShellWindows.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ClientTitles.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/LaunchStart.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/RoomLeave.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/shellmain/foregroundapi/ForegroundService.h"
#include "client/shellmain/frmLogin.h"
#include "client/social/ChatLinkNotices.h"
#include "client/social/FriendReplies.h"
#include "client/social/WarTeamReplies.h"
#include "client/social/keywordsapi/KeyWords.h"
#include "client/social/widgets/SocialWindows.h"
#include "client/social/widgets/WarTeamWindows.h"
#include "client/support/ErrorLog.h"
#include "client/support/FileHelpers.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/PlainMessageBox.h"
#include "client/ui/widgets/UiKitCalls.h"
#include "client/video/RecordReplies.h"
#include "client/video/ResultWindows.h"
#include "client/video/RoomVoiceReceive.h"
#include "client/video/StartRecord.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoReplies.h"
#include "client/video/videostateapi/RecUDPMsg.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/single/FolderLock.h"
#include "platform/single/WindowChannel.h"

#include <QDir>
#include <QPointer>
#include <memory>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
// The exit code of a client that cannot start.
constexpr int kCannotStart = 1;

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

// The exit dialog, loaded on first use over the main window, logs out on the
// main window's timers.
void InstallExitDialog() {
    SetFormLoad(QLatin1String(ExitDialogWindow::kFormName), [] {
        if (auto* main = qobject_cast<frmMain*>(MainWindow())) new ExitDialogWindow(main, main->Logic().Timers());
    });
}

// What the action bar's buttons and the host-team panel reach in other
// subsystems, and what the room's handlers ask of them.
void InstallTeamCalls() {
    ActionBarCalls& calls = BarCalls();
    calls.startGame = [](int32_t gameId, int16_t inWindow) { StartGame(gameId, inWindow); };
    calls.checkLeaveRoomMsg = CheckLeaveRoomMsg;
    calls.checkLeaveRoom = CheckLeaveRoom;
    calls.leaveRoom = LeaveRoom;
    calls.war3Key = {frmWar3Key::Visible, frmWar3Key::Place, frmWar3Key::Display, frmWar3Key::ShutDown};
    calls.setPath = {frmSetPath::Visible, frmSetPath::Place, frmSetPath::Display, frmSetPath::ShutDown};
    calls.mainPlace = [] {
        const QWidget* main = MainWindow();
        return main ? main->mapToGlobal(QPoint(0, 0)) * kTwipsPerPixel : QPoint();
    };
    calls.webHost = Deployment().webHost;
    HostTeam().isTeamGameBegin = IsTeamGameBegin;

    GameStartCalls windows = GameStartWindows();
    windows.showPlayer = [](int slot) { HostTeam().ShowPlayer(slot); };
    windows.showActivityInfo = [](bool show, int32_t remaining) { HostTeam().ShowActivityInfo(show, remaining); };
    windows.showHostTeamfrm = [] { HostTeam().ShowHostTeamfrm(); };
    windows.hideSlotMenu = [] { HostTeam().HideSlotMenu(); };
    windows.showEnterOrStart = [] { EnterWar().ShowEnterOrStart(); };
    windows.raiseMainWindow = [] {
        QWidget* main = MainWindow();
        if (!main) return;
        if (main->isMinimized()) main->showNormal();
        main->show();
        main->activateWindow();
    };
    InstallGameStartCalls(std::move(windows));

    // The War3 start opens the path tab and reads the hotkey tab's second switch.
    InstallGameStartLinks();
}

// What the game module's messages do in the client, one per game-link tick.
void InstallGameLinkPump() {
    TessinPumpCalls calls;
    calls.showNotice = [](const QString& text) {
        SystemBox box;
        box.text = text;
        box.title = QStringLiteral("Korvath");
        box.icon = SystemBoxIcon::None;
        ShowSystemMessageBox(box);
    };
    calls.teamClick = [](int index) { EnterWar().iBtTeam_Click(index); };
    calls.speedDefault = [] { Quillbay().KSW_SpeedDefault(1, 0); };
    calls.speedUp = [] { Quillbay().KSW_SpeedUp(1, 0); };
    calls.speedDown = [] { Quillbay().KSW_SpeedDown(1, 0); };
    calls.startRecord = StartRecord;
    InstallTessinPump(Tessin(), std::move(calls));
}

// The room chat's typed lines get the key-word mask, and its notices arrive
// as a room line of the server would.
void InstallRoomChatServices() {
    RoomChatServices services;
    services.filterKeyWords = FilterKeyWords;
    services.systemLine = RecMsg_6;
    SetRoomChatServices(std::move(services));
}

// The skinned windows' reach above the UI kit: the main window comes forward
// with an activated table window, it answers the tray icon, and the message
// boxes ask about War3's window and the match queue; a measured delay and
// the shut entering box reach the catalogue.
void InstallSkinnedWindowCalls() {
    UiKitCalls calls;
    calls.activated = [](QWidget* window) { SetForeGround(window); };
    calls.trayMouse = TrayIconMouse;
    calls.war3InFront = IsWar3Foreground;
    calls.inMatchQueue = [] { return GameStart().MatchQueueState != 0; };
    calls.pingResult = UpdatePing;
    calls.enteringBoxShut = [] { Catalog().EnterRoomState = 0; };
    calls.openUrl = OpenUrl;
    InstallUiKitCalls(std::move(calls));
}

// While the main window's timers run, its game watch watches the games.
bool MainWindowWatchesGames() {
    auto* main = qobject_cast<frmMain*>(MainWindow());
    return main && main->Logic().Timers().IsOn(MainTimer::TimerEnterRoom);
}

const QString kLaunchProgram = QStringLiteral("launch");

struct Startup {
    std::unique_ptr<platform::WindowChannel> channel;
    std::unique_ptr<platform::FolderLock> folderLock;
    std::unique_ptr<LoginGameWatch> gameWatch;
    QPointer<frmLogin> login;
};

Startup& Made() {
    static Startup startup;
    return startup;
}

// A box that tells the user why the client cannot go on; closing it ends the
// program with `exitCode`.
void EndWithBox(const QString& text, int exitCode = 0) {
    SystemBox box;
    box.text = text;
    box.title = ProductTitle;
    box.icon = SystemBoxIcon::Information;
    box.onClosed = [exitCode] { EndProgramWith(exitCode); };
    ShowSystemMessageBox(box);
}

// Not started by the updater: start it, or tell the user it is missing.
void StartUpdaterInstead(const QString& folder) {
    if (!Is_File_Exist(folder + QStringLiteral("\\") + kLaunchProgram, kLaunchProgram)) {
        EndWithBox(QStringLiteral("launch.exe丢失，请重新下载文件!"));
        return;
    }
    const QString program = platform::ResolvePath(folder + QStringLiteral("\\") + kLaunchProgram);
    if (!StartLaunch(program))
        LogError(QStringLiteral("Main  Mod_Main"), 53, QStringLiteral("could not start \"%1\"").arg(program));
    EndProgram();
}

// A client holds the window channel but does not answer: say so rather than
// end without a word.
void TellRunningClientSilent() {
    EndWithBox(QStringLiteral("Korvath对战平台已经在运行，但没有响应。请先结束它，再重新启动。"));
}

// One program folder serves one client at a time: the saves of two would
// undo each other in the folder's "userconfig.xml". Another user's client
// holds it; this one ends before it reads anything there.
bool TakeProgramFolder(const QString& folder) {
    auto lock = std::make_unique<platform::FolderLock>(folder + QStringLiteral("/Korvath.lock"));
    if (lock->state() == platform::FolderLock::State::Held) {
        WriteLog(QStringLiteral("Main  Mod_Main:  another client runs from the program folder %1; ending").arg(folder));
        EndWithBox(QStringLiteral("另一个用户正在运行此文件夹中的Korvath对战平台，请等它退出后再启动。"));
        return false;
    }
    if (lock->state() == platform::FolderLock::State::Unavailable) {
        WriteLog(QStringLiteral("Main  Mod_Main:  cannot lock %1: %2").arg(lock->path(), lock->ErrorString()));
    }
    Made().folderLock = std::move(lock);
    return true;
}

}  // namespace

void Main(const QStringList& arguments) {
    SetHeapThresholds();
    LoadQtTranslations();
    if (!IsSystemMessageBoxInstalled()) InstallSystemMessageBox();
    const QString folder = platform::ProgramFolder();
    QDir::setCurrent(folder);
    SetLogFileEnabled(Deployment().logToFile);
    OpenLog();
    if (arguments != QStringList{QStringLiteral("launch")}) {
        StartUpdaterInstead(folder);
        return;
    }
    // A client already shows its window: it comes to the front instead.
    QString found;
    const platform::FrontAnswer answer = platform::AskWindowToFront(ClientWindowTitle, 3000, &found);
    if (!found.isEmpty()) WriteLog(QStringLiteral("Main  Mod_Main:  %1").arg(found));
    switch (answer) {
        case platform::FrontAnswer::NoWindow: break;
        case platform::FrontAnswer::Raised: EndProgram(); return;
        case platform::FrontAnswer::NoAnswer: TellRunningClientSilent(); return;
    }
    auto channel = std::make_unique<platform::WindowChannel>(ClientWindowTitle);
    if (!channel->Listen()) {
        // Another client took the channel meanwhile: it is the one that runs.
        if (channel->Failure().isEmpty()) {
            EndProgram();
            return;
        }
        // What another account holds never keeps this client from starting.
        if (channel->Unavailable()) {
            WriteLog(QStringLiteral("Main  Mod_Main:  the window channel cannot listen: %1; starting without it, so a "
                                    "second start will not find this client")
                         .arg(channel->Failure()));
        } else {
            // Without the channel a second start could not find this client.
            WriteLog(QStringLiteral("Main  Mod_Main:  the window channel cannot listen: %1; ending").arg(channel->Failure()));
            EndWithBox(QStringLiteral("Korvath对战平台无法启动：无法建立窗口通道。\n%1").arg(channel->Failure()), kCannotStart);
            return;
        }
    }
    QObject::connect(channel.get(), &platform::WindowChannel::BringToFrontRequested, RestoreClientWindow);
    QObject::connect(channel.get(), &platform::WindowChannel::TurnedAway,
                     [](const QString& what) { WriteLog(QStringLiteral("Main  Mod_Main:  %1").arg(what)); });
    Made().channel = std::move(channel);
    if (!TakeProgramFolder(folder)) return;

    WriteLog(QStringLiteral("Main  Mod_Main:  msstdfmt.dll: nothing to register on Linux"));
    RegisterMessageTables(Net().tables);
    RegisterRoomReplies(Net().dispatch);
    RegisterTeamTrafficReplies(Net().dispatch);
    RegisterVideoReplies(Net().dispatch);
    RegisterRecordReplies(Net().dispatch);
    RegisterRoomVoiceReply(Net().dispatch);
    SetVideoLibrary(&Quillbay());
    InstallVideoPageWindows();
    InstallTeamCalls();
    InstallGameTeamCalls();
    InstallGameLinkPump();
    InstallRoomChatServices();
    InstallSkinnedWindowCalls();
    SetGameFileRestore(RestoreGameFiles);
    SetRecordedFilesRestore([] { return War3Folder::RestoreRecorded(); });
    RegisterFriendReplies();
    RegisterWarTeamReplies();
    RegisterChatLinkNotices();
    InstallSocialWindows();
    InstallSocialRoomCalls();
    InstallWarTeamWindows();
    InstallResultWindows();
    InstallShellMenuCalls();
    InstallShellTrayCalls();
    InstallShellWindows(Deployment().webHost);
    InstallExitDialog();
    DataInit();
    ShellMain().IsQuit = false;
    if (!StartUserFiles()) NoteGameFilesWait();
    // A War3 that runs keeps its folder until it ends, logged in or not; a
    // folder that is away is put back once it is there again.
    Made().gameWatch = std::make_unique<LoginGameWatch>(MainWindowWatchesGames);
    SetLoginGameWatch(Made().gameWatch.get());
    Made().gameWatch->Begin();
    Made().login = new frmLogin;
    // The main window is made at the first login (frmMain::Loaded), which
    // installs the calls it answers (InstallMainWindowCalls).
    InstallLoginReplyWindows(*Made().login);
    if (!Made().login->Start()) return;
    if (Is_File_Exist(folder + QStringLiteral("\\") + platform::DunmereLibrary::FileName(),
                      platform::DunmereLibrary::FileName()))
        RecUDPMsg();
}

frmLogin* LoginWindow() { return Made().login.data(); }

void RestoreClientWindow() {
    QWidget* target = Made().login.data();
    const bool loggedIn = ProgramWindows().FormOpen.value(QStringLiteral("frmmain")) && (!target || target->isHidden());
    if (loggedIn) {
        if (auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()))
            target = main;
    }
    if (!target) return;
    target->showNormal();
    target->raise();
    target->activateWindow();
    WriteLog(QStringLiteral("Main  RestoreClientWindow:  \"%1\" to the front%2")
                 .arg(target->windowTitle(), target->isVisible() && !target->isMinimized() ? QString() : QStringLiteral(", not shown")));
}

void CloseClient() {
    const bool loaded = ProgramWindows().FormOpen.value(QStringLiteral("frmmain"));
    auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data());
    if (loaded && main) {
        main->close();
        return;
    }
    EndProgram();
}

void ReleaseStartup() {
    ResetRecUDPMsg();
    SetLoginGameWatch(nullptr);
    Made().gameWatch.reset();
    SetRecordedFilesRestore(nullptr);
    delete Made().login.data();
    Made().channel.reset();
    Made().folderLock.reset();
}

}  // namespace korvath

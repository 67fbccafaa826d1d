#include "client/app/MainWindowInstalls.h"

#include "client/app/BoxActions.h"
#include "client/app/LogOutWindowBinding.h"
#include "client/app/MainTickWindowBinding.h"
#include "client/app/ReplayLibrary.h"
#include "client/app/RoomEntryWindowBinding.h"
#include "client/app/RoomPageWindowBinding.h"
#include "client/app/frmMain.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomActions.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/RoomVoiceLibrary.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <QLabel>

namespace korvath {
namespace {

// The window's own answers: the page tabs, the page area and the war-team panel.
void InstallTabsAndPageArea(frmMain& main) {
    mainwindow::MainWindowCalls calls;
    calls.SetRoomTitle = [&main](int16_t index, const QString& rname, QObject* frm) {
        main.Tabs().SetRoomTitle(index, rname, frm);
    };
    calls.SetBackVisible = [&main](bool bVis) { main.Tabs().SetBackVisible(bVis); };
    calls.Display = [&main](int32_t rtype, int32_t index) { main.Tabs().Display(rtype, index); };
    calls.lblRoomTitle_Click = [&main](int16_t index) { main.Tabs().lblRoomTitle_Click(index); };
    calls.PageArea = [&main] { return static_cast<QObject*>(main.picbg); };
    calls.ShowPageArea = [&main](bool shown) { main.SetPageAreaShown(shown); };
    calls.HideWarTeamPanel = [&main] {
        if (main.picWarTeam->isVisible()) main.picWarTeam->hide();
    };
    mainwindow::Install(std::move(calls));
}

// The room chat panel's voice buttons and the room voice's traffic: the
// loaded library and the send timer.
void InstallRoomVoice(MainTimers& timers) {
    const auto libraryLoaded = [] {
        const QString file = platform::ProgramFolder() + QLatin1Char('/') + QuillbayLibrary::FileName();
        return QFileInfo::exists(file) && Quillbay().IsLoaded();
    };
    const auto voiceTimer = [&timers](bool on) { timers.SetOn(MainTimer::timerRoomVoice, on); };
    SetRoomVoiceCalls(
        {[libraryLoaded] { return libraryLoaded() ? static_cast<RoomVoiceLibraryApi*>(&Quillbay()) : nullptr; },
         voiceTimer});
}

// The commentary recording: the replay library, the game module and the upload timer.
void InstallCommentary(MainTimers& timers) {
    CommentaryCalls commentary;
    commentary.curLocalVideoId = [] { return Quillbay().KSW_GetCurLocalVideoId(); };
    commentary.startSoundRecord = [](uint8_t room) { Quillbay().KSW_StartSoundRecord(room); };
    commentary.writeGameLink = [](int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c) {
        Tessin().Tessin_WriteData(type, a, b, text, c);
    };
    commentary.uploadTimer = [&timers](bool on) { timers.SetOn(MainTimer::TimerUpLoad, on); };
    InstallCommentaryCalls(std::move(commentary));
}

}  // namespace

void InstallMainWindowCalls(frmMain& main) {
    MainTimers& timers = main.Logic().Timers();
    InstallTabsAndPageArea(main);
    InstallRoomVoice(timers);
    InstallCommentary(timers);
    InstallRoomEntryWindows();
    InstallRoomPageWindows(timers);
    InstallMainTickWindows(main);
    InstallLogOutWindows(main);
    RegisterChangeUserAction(timers);
    RegisterBoxActions();
    RegisterRoomActions();
    // The help page lives in the page area, which answers from here on.
    LoadedPage<frmpicHelp0>().SetWebHost(main.Logic().WebHost());
}

void RemoveMainWindowCalls() {
    mainwindow::Install({});
    InstallCommentaryCalls({});
    RemoveMainTickWindows();
    RemoveLogOutWindows();
}

}  // namespace korvath

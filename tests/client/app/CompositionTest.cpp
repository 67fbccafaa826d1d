// The client built as Main builds it: the real installs, the main window
// loaded, the room page and its panels loaded. Every member of every call
// table is then installed, but for the short list below, each with its
// reason; a member added to a table joins the check by its table's member
// list.
#include "StartupFixture.h"

#include "client/game/GameFileChecks.h"
#include "client/game/GameStartCalls.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/link/TessinMessagePump.h"
#include "client/game/start/GameStart.h"
#include "client/lobby/RoomChat.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomVoice.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/shell/PlayerCardCalls.h"
#include "client/shellmain/LogOut.h"
#include "client/app/LoginReply.h"
#include "client/app/Main.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/app/frmMain.h"
#include "client/social/FriendRows.h"
#include "client/social/RoomChatRender.h"
#include "client/social/RoomChatRing.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/LeadPageCalls.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoPageCalls.h"
#include "client/video/frmVideoRoom.h"

#include <QSet>
#include <tuple>
#include <type_traits>

namespace korvath {
namespace {

template <typename T>
concept CallTableType = requires { T::Members(); };

template <typename Table>
void CollectEmpty(const Table& table, const QString& name, QStringList& empty);

template <typename Member>
void CheckMember(const Member& value, const QString& name, QStringList& empty) {
    if constexpr (CallTableType<Member>) {
        CollectEmpty(value, name, empty);
    } else if constexpr (std::is_same_v<Member, QString>) {
        if (value.isEmpty()) empty << name;
    } else {
        if (!value) empty << name;
    }
}

template <typename Table>
void CollectEmpty(const Table& table, const QString& name, QStringList& empty) {
    std::apply(
        [&](const auto&... member) {
            (CheckMember(table.*(member.pointer), name + QLatin1Char('.') + QLatin1String(member.name), empty), ...);
        },
        Table::Members());
}

// Every table the program's logic reaches windows and other subsystems
// through, with the single calls that state records hold.
QStringList EmptyMembers(frmMain& main) {
    QStringList empty;
    CollectEmpty(BarCalls(), QStringLiteral("ActionBarCalls"), empty);
    CollectEmpty(Commentary(), QStringLiteral("CommentaryCalls"), empty);
    CollectEmpty(InstalledFriendTabCalls(), QStringLiteral("FriendTabCalls"), empty);
    CollectEmpty(GameFileChecks(), QStringLiteral("GameFileCheckState"), empty);
    CollectEmpty(GameStartWindows(), QStringLiteral("GameStartCalls"), empty);
    CollectEmpty(GameStartLinks(), QStringLiteral("GameStartServices"), empty);
    CollectEmpty(LeadPage(), QStringLiteral("LeadPageCalls"), empty);
    CollectEmpty(LogOutWindows(), QStringLiteral("LogOutCalls"), empty);
    CollectEmpty(LoginReplyHooks(), QStringLiteral("LoginReplyCalls"), empty);
    CollectEmpty(MainTickWindows(), QStringLiteral("MainTickCalls"), empty);
    CollectEmpty(mainwindow::Installed(), QStringLiteral("MainWindowCalls"), empty);
    CollectEmpty(PlayerCard(), QStringLiteral("PlayerCardCalls"), empty);
    CollectEmpty(RoomChatPanel(), QStringLiteral("RoomChatPanelCalls"), empty);
    CollectEmpty(InstalledRoomChatServices(), QStringLiteral("RoomChatServices"), empty);
    CollectEmpty(RoomEntryWindows(), QStringLiteral("RoomEntryCalls"), empty);
    CollectEmpty(RoomPage(), QStringLiteral("RoomPageCalls"), empty);
    CollectEmpty(InstalledRoomVoiceCalls(), QStringLiteral("RoomVoiceCalls"), empty);
    CollectEmpty(InstalledRoomVoiceServices(), QStringLiteral("RoomVoiceServices"), empty);
    CollectEmpty(InstalledTessinPumpCalls(), QStringLiteral("TessinPumpCalls"), empty);
    CollectEmpty(VideoPages(), QStringLiteral("VideoPageCalls"), empty);
    CollectEmpty(WebArrivalPages(), QStringLiteral("ArrivalPages"), empty);
    const std::pair<bool, const char*> singles[] = {
        {static_cast<bool>(GameStart().war3Foreground), "GameStartState.war3Foreground"},
        {static_cast<bool>(HostTeam().changed), "HostTeamPanel.changed"},
        {static_cast<bool>(HostTeam().showHostList), "HostTeamPanel.showHostList"},
        {static_cast<bool>(HostTeam().isTeamGameBegin), "HostTeamPanel.isTeamGameBegin"},
        {static_cast<bool>(HostTeam().settings.hideSlotMenu), "HostSettingsEditor.hideSlotMenu"},
        {static_cast<bool>(main.Logic().Timers().switched), "MainTimers.switched"},
        {static_cast<bool>(RoomChatLines().startChatBuffer), "RoomChatRingState.startChatBuffer"},
        {static_cast<bool>(TalkQueue().showChatWindow), "TalkQueueState.showChatWindow"},
        {static_cast<bool>(VideoInfos().startVideo), "VideoInfoState.startVideo"},
    };
    for (const auto& [installed, name] : singles)
        if (!installed) empty << QLatin1String(name);
    return empty;
}

// The members the program leaves empty on purpose.
const QSet<QString> kLeftEmpty = {
    // Test seams: empty is the real behaviour, which a test replaces.
    QStringLiteral("GameFileCheckState.checkGamePath"),     // the real game-folder check
    QStringLiteral("GameFileCheckState.checkGameMap"),      // the real map check
    QStringLiteral("GameFileCheckState.checkGameMapById"),  // the real map check by map id
    QStringLiteral("GameStartCalls.startGame"),             // the game start itself
    QStringLiteral("GameStartServices.launcher"),           // the process's libBrevane.so
    QStringLiteral("GameStartServices.gameLink"),           // the process's libTessin.so
    QStringLiteral("GameStartServices.mpq"),                // the MPQ library
    QStringLiteral("GameStartServices.gameLinkState"),      // the game link's own state
    QStringLiteral("GameStartState.war3Foreground"),        // the window service's foreground check
    QStringLiteral("LogOutCalls.wait"),                     // a 20 ms timer
    QStringLiteral("MainTimers.switched"),                  // an observer of the timer switches
    QStringLiteral("RoomChatPanelCalls.gameLine"),          // the game-link library's write
    QStringLiteral("TalkQueueState.showChatWindow"),        // the chat window's own Display
    QStringLiteral("VideoInfoState.startVideo"),            // the video start
    // No caller: the in-window view of a launch is asked by nobody.
    QStringLiteral("GameStartServices.showWar3"),
    // The activity page installs these while it is loaded; its callers ask
    // `visible` first, and an empty one means the page is not loaded.
    QStringLiteral("LeadPageCalls.visible"),
    QStringLiteral("LeadPageCalls.shutDown"),
    QStringLiteral("ArrivalPages.leadLoaded"),
    QStringLiteral("ArrivalPages.leadVisible"),
    QStringLiteral("ArrivalPages.refreshLeadList"),
};

class Composition : public test::StartupFixture {
protected:
    void TearDown() override {
        delete ShellMain().Forms.value(QLatin1String(frmMain::kFormName)).data();
        StartupFixture::TearDown();
    }
};

TEST_F(Composition, TheProgramInstallsEveryCallOfItsTables) {
    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    frmMain& main = frmMain::Loaded();
    LoadedPage<frmCommon>().Display();
    LoadedPage<frmVideoRoom>();

    const QStringList empty = EmptyMembers(main);
    QStringList unexpected;
    for (const QString& name : empty)
        if (!kLeftEmpty.contains(name)) unexpected << name;
    EXPECT_TRUE(unexpected.isEmpty()) << "installed by nothing: " << unexpected.join(QStringLiteral(", ")).toStdString();
    QStringList stale;
    for (const QString& name : kLeftEmpty)
        if (!empty.contains(name)) stale << name;
    EXPECT_TRUE(stale.isEmpty()) << "installed after all; take them off the list: "
                                 << stale.join(QStringLiteral(", ")).toStdString();
}

// The slot menu's hide from the room's handlers keeps the slot it was opened
// for, so that the host-list return finds it: one install, the panel's.
TEST_F(Composition, TheRoomsSlotMenuHideKeepsTheRememberedSlot) {
    Main({QStringLiteral("launch")});
    frmMain::Loaded();
    LoadedPage<frmCommon>().Display();
    HostTeam().menuVisible = true;
    HostTeam().menuTag = QStringLiteral("4");
    frmHostTeam_HideSlotMenu();
    EXPECT_FALSE(HostTeam().menuVisible);
    EXPECT_EQ(HostTeam().menuTag, QStringLiteral("4"));
}

}  // namespace
}  // namespace korvath

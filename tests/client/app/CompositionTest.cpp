// The client built as Main builds it: the real installs, the main window
// loaded, and every page and window that installs calls opened. Every member
// of every table and record of ProgramCallTables is then installed, but for
// the short list below, each with its reason; a table joins the check by its
// declaration.
#include "StartupFixture.h"

#include "client/app/LoginReply.h"
#include "client/app/Main.h"
#include "client/app/frmMain.h"
#include "client/game/GameFileChecks.h"
#include "client/game/GameStartCalls.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/link/TessinMessagePump.h"
#include "client/game/start/GameStart.h"
#include "client/game/team/TeamPageCalls.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/lobby/RoomChat.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/shell/MenuActionCalls.h"
#include "client/shell/PlayerCacheCalls.h"
#include "client/shell/PlayerCardCalls.h"
#include "client/shell/TrayCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/LogOut.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/shellmain/foregroundapi/ForegroundService.h"
#include "client/social/FriendRows.h"
#include "client/social/RoomChatRender.h"
#include "client/social/RoomChatRing.h"
#include "client/social/RoomPlayerCacheCalls.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitCalls.h"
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
concept ListsMembers = requires { T::Members(); };
template <typename T>
concept ListsCalls = requires { T::Calls(); };

template <typename Table>
constexpr auto Listed() {
    if constexpr (ListsMembers<Table>) {
        return Table::Members();
    } else {
        return Table::Calls();
    }
}

template <typename Table>
void CollectEmpty(const Table& table, const QString& name, QStringList& empty);

template <typename Member>
void CheckMember(const Member& value, const QString& name, QStringList& empty) {
    if constexpr (ListsMembers<Member> || ListsCalls<Member>) {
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
        Listed<Table>());
}

template <typename Table>
void CollectInstance(QStringList& empty) {
    static_assert(requires { ProgramInstance<Table>::Get(); },
                  "a table of ProgramCallTables whose header this test does not include, or whose declaration "
                  "names no instance (KORVATH_CALL_TABLE)");
    QString name = QLatin1String(ProgramInstance<Table>::kName);
    name.remove(QStringLiteral("mainwindow::"));
    CollectEmpty(ProgramInstance<Table>::Get(), name, empty);
}

template <typename... Tables>
QStringList EmptyMembers(TableList<Tables...>) {
    QStringList empty;
    (CollectInstance<Tables>(empty), ...);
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
    QStringLiteral("ForegroundState.bringToFront"),         // raising and activating the window
    QStringLiteral("LogOutCalls.wait"),                     // a 20 ms timer
    QStringLiteral("RoomChatPanelCalls.gameLine"),          // the game-link library's write
    QStringLiteral("TalkQueueState.showChatWindow"),        // the chat window's own Display
    QStringLiteral("VideoInfoState.startVideo"),            // the video start
    // No caller: the in-window view of a launch is asked by nobody.
    QStringLiteral("GameStartServices.showWar3"),
};

class Composition : public test::StartupFixture {
protected:
    void TearDown() override {
        delete ProgramWindows().Forms.value(QLatin1String(frmMain::kFormName)).data();
        StartupFixture::TearDown();
    }
};

TEST_F(Composition, TheProgramInstallsEveryCallOfItsTables) {
    Main({QStringLiteral("launch")});
    ASSERT_NE(LoginWindow(), nullptr);
    frmMain::Loaded();
    // The pages and windows that install calls while they are loaded: the
    // room page with its panels, the video page and the activity page.
    LoadedPage<frmCommon>().Display();
    LoadedPage<frmVideoRoom>();
    ASSERT_TRUE(LoadForm(QStringLiteral("frmlead")));

    const QStringList empty = EmptyMembers(ProgramCallTables{});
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

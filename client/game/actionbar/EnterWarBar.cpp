/*
 * Carries out the clicks of the room's action bar and keeps the view that its window paints. A
 * click reads the shared catalogue, host, team and game-start records, runs the game checks where
 * it joins, creates or starts a game, and then sends a numbered request with the user's seat or
 * calls a function installed by the program. Sending does not refresh the bar: once the records
 * have changed, ShowEnterOrStart has to be called, which picks the layout anew and repaints
 * through `changed`. JoinQueue also notes the time of its request in the game-start record to
 * space out the next one.
 */
#include "client/game/actionbar/EnterWarBar.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/GameFileChecks.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/Clock.h"

#include <cmath>

namespace korvath {
namespace {

constexpr uint8_t kEnterWarBarReady = 3;
constexpr uint8_t kNotReady = 2;
constexpr int kJoin = 1;
constexpr int kLeave = 2;
constexpr uint32_t kQueueGapMs = 2000;
constexpr int32_t kDefaultPlace = 999999;

int Seat() { return ShellMain().MyInfo.playerinfo.seat; }

void NotWired(const char* call) { LogNoWindowAnswers(QLatin1String(call)); }

// Without the installed call the answer is no, so LeaveHost and the queue's leave button send
// nothing.
bool CheckLeaveRoomMsg(const QString& text) {
    if (BarCalls().checkLeaveRoomMsg) return BarCalls().checkLeaveRoomMsg(text);
    NotWired("CheckLeaveRoomMsg");
    return false;
}

// A ready request naming the user's slot; none while that slot is unknown.
void SendMyReady(uint8_t state) {
    if (!MyTeamSlot()) {
        WriteLog(QStringLiteral("frmEnterWar: my slot is not known; no ready request sent"));
        return;
    }
    SendMsg_69(Seat(), Hosts().MyHostId, Team().MySlot, state);
}

// A host qualifies when it has a free place, is in use, in state 1 and unlocked, and the user has
// no host. With 9 of 10 players it can pass, with 10 of 10 it cannot. In a war-team room the
// user's team must also be one of the host's two.
bool Candidate(const HostRecord& host, bool warTeamRoom) {
    if (!(host.players < host.maxPlayers && host.inUse != 0)) return false;
    if (host.hostState != 1) return false;
    if (host.Locked() || Hosts().MyHostId != 0) return false;
    if (!warTeamRoom) return true;
    const QString mine = CallInstalled(TeamWeb().warTeamName, "MyWarTeam.TeamName");
    return mine == host.teamName1 || mine == host.teamName2;
}

// Opens `tab` at the other tab's place, or centred when neither shows;
// closes the dialog when `tab` shows.
void ToggleSettingsTab(SettingsTabCalls& tab, SettingsTabCalls& other) {
    // The calls are tested before the first is used, so a partly installed pair does not close one
    // tab and then fail to open the other.
    if (!tab.visible || !other.visible || !tab.display || !tab.shutDown || !other.shutDown) {
        NotWired("the game settings tabs");
        return;
    }
    if (tab.visible()) {
        other.shutDown();
        tab.shutDown();
        return;
    }
    if (other.visible()) {
        // The place is read before shutDown and passed on relative to the main window: a tab at x
        // 500 with the main window at 300 opens at 200.
        const QPoint at = CallInstalled(other.place, "the settings tab's place");
        const QPoint main = CallInstalled(BarCalls().mainPlace, "frmMain.Left/Top");
        other.shutDown();
        tab.display(at.x() - main.x(), at.y() - main.y());
        return;
    }
    tab.display(kDefaultPlace, kDefaultPlace);
}

}  // namespace

EnterWarBar& EnterWar() {
    static EnterWarBar bar;
    // Each call writes the loaded flag again, not just the one that makes the bar, so a flag
    // cleared elsewhere comes back at the next use.
    ProgramWindows().FormOpen.insert(QString::fromLatin1(EnterWarBar::kFormName), true);
    return bar;
}

bool GameChecksPass() {
    const CatalogState& c = Catalog();
    return CheckGamePath(c.CurGameId) && CheckGameMap(c.CurGameId, c.CurRoomId);
}

void CheckAndStartGame() {
    if (!GameChecksPass()) return;
    if (!BarCalls().startGame) {
        NotWired("StartGame");
        return;
    }
    BarCalls().startGame(Catalog().CurGameId, 0);
}

void EnterWarBar::Changed() {
    if (changed) changed();
}

void EnterWarBar::ShowEnterOrStart() {
    const int layout = ChooseBarLayout(CurrentBarInputs());
    if (layout == 0) return;
    ApplyBarLayout(view, layout);
    Changed();
}

void EnterWarBar::iBtEnter_Click(int index) {
    if (index == 0) QuickEnter();
    if (index == 1) CreateHost();
}

void EnterWarBar::QuickEnter() {
    const HostTable& hosts = Hosts();
    const bool warTeamRoom = Catalog().CurRoom && Catalog().CurRoom->roomType == 1;
    const int count = std::min<int>(hosts.HostNum, static_cast<int>(hosts.RoomHosts.size()));
    for (int i = 0; i < count; ++i) {
        const HostRecord& host = hosts.RoomHosts[i];
        if (!Candidate(host, warTeamRoom)) continue;
        // The game checks look at the room and its game, never at the host:
        // they run once for the click, however many hosts there are. Failing
        // for this host they fail for every other and for a new host too.
        if (!GameChecksPass()) return;
        SendMsg_67(Seat(), host.hostId, host.hostName, kJoin, 0);
        return;
    }
    CreateHost();
}

void EnterWarBar::CreateHost() {
    if (!GameChecksPass() || !Catalog().CurRoom) return;
    const cls_room& room = *Catalog().CurRoom;
    // Only the first of the commands separated by '|' goes with the new host: "a|b" sends "a". A
    // mapid that cannot be read as a number is sent as 0.
    const QString command = room.mapCmd.section(QLatin1Char('|'), 0, 0);
    SendMsg_65(Seat(), ShellMain().MyInfo.nickName, ReadNumber<int32_t>(room.mapid).value_or(0), command, 0, {});
}

void EnterWarBar::LeaveHost() {
    if (!CheckLeaveRoomMsg(QStringLiteral("魔兽争霸启动中，不能离开主机！需要退出退出游戏才能离开主机！"))) return;
    // The request needs the host's name as well as its id, so the record is looked up; without one
    // nothing is sent.
    const int16_t index = GetHostIndex(Hosts().MyHostId, 0);
    const HostRecord* host = Hosts().Slot(index);
    if (!host) return;
    SendMsg_67(Seat(), host->hostId, host->hostName, kLeave, 0);
}

void EnterWarBar::iBtReady_Click(int index) {
    switch (index) {
    case 0:
        SendMyReady(kEnterWarBarReady);
        // A ready host has already begun, so the member's own start follows the ready request in
        // the same click.
        if (HostSlotReady()) CheckAndStartGame();
        break;
    case 1: LeaveHost(); break;
    case 2: SendMyReady(kNotReady); break;
    default: break;
    }
}

void EnterWarBar::iBtStart_Click(int index) {
    if (index == 0) {
        if (!GameStart().flgBeginGame) SendMyReady(kEnterWarBarReady);
        if (GameStart().flgBeginGame) CheckAndStartGame();
        return;
    }
    if (index != 1) return;
    // The button serves two layouts. ApplyBarLayout sets the tag "1" for layout 4, where the
    // button leaves the room; in layout 2 the tag is empty and it leaves the host.
    if (view.startLeaveTag != QLatin1String("1")) {
        LeaveHost();
        return;
    }
    view.startLeaveTag.clear();
    const CatalogState& c = Catalog();
    if (c.CurRoomId <= 0 || c.CurGameId <= 0) return;
    if (!BarCalls().checkLeaveRoom || !BarCalls().leaveRoom) {
        NotWired("LeaveRoom");
        return;
    }
    if (BarCalls().checkLeaveRoom()) BarCalls().leaveRoom();
}

void EnterWarBar::QuickStartBut_Click() {
    const TeamSlot* mine = MyTeamSlot();
    // Starting needs the user's slot in state 3 and a team of kind 4; otherwise the message asks
    // him to get ready. A ready user whose host is not ready gets neither.
    if (mine && mine->state == kEnterWarBarReady && Team().TeamKind == 4) {
        if (HostSlotReady()) CheckAndStartGame();
        return;
    }
    MessageBox(QStringLiteral("准备游戏有木有？准备游戏有木有？"), 101, 2, QString());
}

void EnterWarBar::iBtGo_Click() { CheckAndStartGame(); }

void EnterWarBar::iBtTeam_Click(int index) {
    switch (index) {
    case 0: {
        if (!GameChecksPass() || !Catalog().CurRoom) return;
        const cls_room& room = *Catalog().CurRoom;
        if (room.bAutoHost == 1 && room.bAutoTeam == 1) SendMsg_46(Seat(), 1, 0);
        break;
    }
    case 1: {
        const TeamSlot* mine = MyTeamSlot();
        SendMsg_46(Seat(), 3, mine ? mine->teamId : 0);
        break;
    }
    case 2: JoinQueue(); break;
    case 3:
        if (!CheckLeaveRoomMsg(QStringLiteral("魔兽争霸启动中，不能离开！需要退出退出游戏才能离开！"))) return;
        // Queue states 1 and 2 are left by different requests; state 0 sends nothing.
        if (GameStart().MatchQueueState == 1) SendMsg_42(Seat(), 2);
        if (GameStart().MatchQueueState == 2) SendMsg_48(Seat());
        break;
    case 4: CheckAndStartGame(); break;
    default: break;
    }
}

void EnterWarBar::JoinQueue() {
    if (!GameChecksPass()) return;
    const uint32_t now = platform::TimeGetTime();
    uint32_t& last = GameStart().LastMatchQueueTime;
    // 0 is "no request yet", so the first request is never refused.
    if (last != 0 && platform::TicksBetween(last, now) <= kQueueGapMs) {
        MessageBox(QStringLiteral("对不起，由于您请求排队的操作过于频繁，请稍后再试！"), 101, 2, QString());
        return;
    }
    SendMsg_42(Seat(), 1);
    // A clock reading of 0 is stored as 1, because 0 would count as no request yet and lift the
    // wait.
    last = now != 0 ? now : 1;
}

void EnterWarBar::ChangeKeyBut_Click() { ToggleSettingsTab(BarCalls().war3Key, BarCalls().setPath); }

void EnterWarBar::SheZhiBut_Click() { ToggleSettingsTab(BarCalls().setPath, BarCalls().war3Key); }

void EnterWarBar::FightNewsBut_Click() {
    const QString key = QStringLiteral("http://") + BarCalls().webHost + QLatin1String(kResultsKeyPath);
    const TeamWebCalls& web = TeamWeb();
    // The key holds no room id, so a click closes the results page even when it was opened for
    // another room.
    if (CallInstalled(web.webVisible, "frmWeb.Visible") && CallInstalled(web.webTag, "frmWeb.Tag") == key) {
        CallInstalled(web.webShutDown, "frmWeb.ShutDown");
        return;
    }
    const WindowRegistry& windows = ProgramWindows();
    const auto x = static_cast<int32_t>(std::nearbyint((windows.MainWidth - 7200) / 2.0));
    const auto y = static_cast<int32_t>(std::nearbyint((windows.MainHeight - 4500) / 2.0));
    CallInstalled(web.webDisplay, "frmWeb.Display", x, y, 574, 297, key + QString::number(Catalog().CurRoomId), key,
                  QString());
}

}  // namespace korvath

/*
 * Keeps the state of the host-team panel and turns clicks into either local state changes or
 * requests to the room server. Handlers write the public fields and then call Changed(), which
 * lets the window copy them. A slot change asked for here is not applied here: SendMsg_68 and
 * SendMsg_69 carry the request, and a row gets its new content when ShowPlayer paints it from the
 * team record. The settings editor reaches back into the slot menu through the hideSlotMenu call
 * that initFrame binds.
 */
#include "client/game/hostteam/HostTeamPanel.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamGeometry.h"
#include "client/game/hostteam/SlotRules.h"
#include "client/game/team/Team.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/WindowRegistry.h"

namespace korvath {

using namespace hostteam;

namespace {

constexpr int32_t kMatchHostTeam = 2;
constexpr int32_t kHostTeamPanelHostTeam = 4;

int Seat() { return ShellMain().MyInfo.playerinfo.seat; }

// May be null; PaintSlotRow and lbTeam_Click both test for that.
const HostRecord* MyHost() { return Hosts().Slot(GetHostIndex(Hosts().MyHostId, 0)); }

}  // namespace

// The panel is constructed once, but the FormOpen entry is written again on every call.
HostTeamPanel& HostTeam() {
    static HostTeamPanel panel;
    ProgramWindows().FormOpen.insert(QString::fromLatin1(HostTeamPanel::kFormName), true);
    return panel;
}

HostTeamPanel::HostTeamPanel() { initFrame(); }

// Assigning a fresh editor to `settings` also drops its hideSlotMenu call, so the binding has to
// come after that line. The panel's own calls, such as `changed`, are left as they are.
void HostTeamPanel::initFrame() {
    rows = {};
    for (SlotRowView& row : rows) row.nameColour = kCyan;
    choseVisible = true;
    menuVisible = false;
    menuTag.clear();
    menuColour = {kWhite, kWhite};
    settings = {};
    settings.hideSlotMenu = [this] { ShowSlotMenu(false); };
    countdownVisible = true;
    seconds.clear();
    GameStart().flgBeginGame = false;
}

void HostTeamPanel::Changed() {
    if (changed) changed();
}

// TeamSlotAt doubles as the range check: with no slot for idx the method ends before `rows` is
// indexed. The repaint comes before the action bar and the start check, so the window already
// shows the new row when those run.
void HostTeamPanel::ShowPlayer(int idx) {
    const TeamSlot* slot = TeamSlotAt(idx);
    if (!slot) return;
    const TeamRecord& team = Team();
    const bool mineReady = PaintSlotRow(rows[static_cast<size_t>(idx)], *slot, idx, team.TeamKind, team.MySlot,
                                        Hosts().MyHostRole, MyHost());
    Changed();
    if (mineReady) EnterWar().ShowEnterOrStart();
    if (team.TeamKind == kMatchHostTeam && isTeamGameBegin && isTeamGameBegin()) CheckAndStartGame();
}

void HostTeamPanel::ShowHostTeamfrm() {
    choseVisible = Hosts().MyHostRole != 0;
    settings.ShowHostTeamfrm();
    Changed();
}

// A negative lnum is also corrected for the caller: -5 comes back as 0 and "0" is shown. Hiding
// the block leaves both lnum and the old seconds alone.
void HostTeamPanel::ShowActivityInfo(bool flg, int32_t& lnum) {
    countdownVisible = flg;
    if (flg) {
        if (lnum < 0) lnum = 0;
        seconds = QString::number(lnum);
    }
    Changed();
}

// Each call takes one off the shown number, so the text itself is the counter. "1" becomes "0" and
// stays there; text that is not a number counts as 0.
void HostTeamPanel::update() {
    if (!countdownVisible) return;
    const int32_t n = ReadNumber<int32_t>(seconds).value_or(0);
    if (n <= 0) return;
    seconds = QString::number(n - 1);
    Changed();
}

// Opening does not set the tag; btnChose_Click does that afterwards. Closing clears it, so the
// next click on the same button opens the menu again.
void HostTeamPanel::ShowSlotMenu(bool show) {
    if (show) {
        menuColour = {kWhite, kWhite};
        menuVisible = true;
    } else {
        menuVisible = false;
        menuTag.clear();
    }
    Changed();
}

void HostTeamPanel::HideSlotMenu() {
    menuVisible = false;
    Changed();
}

void HostTeamPanel::btnChose_Click(int index) {
    if (!MayOpenSlotMenu(index, Team().MySlot, Hosts().MyHostRole, GameStart().flgBeginGame)) return;
    const QString tag = QString::number(index);
    // A second click on the button of the open menu closes it.
    if (menuTag == tag) {
        ShowSlotMenu(false);
        return;
    }
    // The menu opens 20 pixels below the button's top, but above it for the last row. For row 10
    // ChoseTop is 296, so the 38-pixel menu spans 256 to 294; below the button it would run to
    // 354, past the panel's height of 332.
    menuTop = index == 10 ? ChoseTop(index) - 40 : ChoseTop(index) + 20;
    ShowSlotMenu(true);
    menuTag = tag;
}

void HostTeamPanel::lbName_Click(int index) {
    if (Hosts().MyHostRole == 1) btnChose_Click(index);
}

void HostTeamPanel::lbLevel_Click(int) {
    if (Team().TeamKind == kHostTeamPanelHostTeam) ShowSlotMenu(false);
}

void HostTeamPanel::lbWarTeam_Click(int) {
    settings.ClosePopups();
    Changed();
}

void HostTeamPanel::lbItems_Click(int index) {
    if (GameStart().flgBeginGame) {
        ShowSlotMenu(false);
        return;
    }
    if (Team().TeamKind != kHostTeamPanelHostTeam) return;
    bool read = false;
    const int s = menuTag.toInt(&read);
    // A tag that is empty or not a number gives no slot and ends in the log. An entry that does
    // not apply to the slot sends nothing, yet the menu still closes.
    if (const TeamSlot* slot = read ? TeamSlotAt(s) : nullptr) {
        if (const std::optional<uint8_t> state = SlotMenuRequest(index, *slot)) {
            SendMsg_69(Seat(), Hosts().MyHostId, s, *state);
        }
    } else {
        WriteLog(QStringLiteral("lbItems_Click  frmHostTeam:  no slot for the menu (\"%1\")").arg(menuTag));
    }
    ShowSlotMenu(false);
}

void HostTeamPanel::lbItems_MouseMove(int index) {
    if (index < 0 || index > 1) return;
    menuColour[static_cast<size_t>(index)] = kHoverYellow;
    menuColour[static_cast<size_t>(1 - index)] = kWhite;
    Changed();
}

void HostTeamPanel::lbTeam_Click(int index) {
    settings.ClosePopups();
    // ClosePopups hides the slot menu first, which repaints at once; this second repaint shows its
    // later steps.
    Changed();
    if (GameStart().flgBeginGame || Team().TeamKind != kHostTeamPanelHostTeam) return;
    const HostRecord* host = MyHost();
    if (!host || host->hostMode == 4) return;
    const std::optional<int> target = GroupSpotTarget(index, Team().MySlot, Team().TeamSlots);
    if (target) SendMsg_68(Seat(), Hosts().MyHostId, Team().MySlot, *target);
}

void HostTeamPanel::iBtnTab_Click(int index) {
    // Tab 0 is this panel itself, so a click on it does nothing.
    if (index <= 0 || index > 3) return;
    HideSlotMenu();
    if (showHostList) {
        showHostList(index);
    } else {
        LogNoWindowAnswers(QStringLiteral("frmCommon.picHostListBg"));
    }
}

}  // namespace korvath

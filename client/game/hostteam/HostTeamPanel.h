#pragma once

#include "client/game/hostteam/HostSettingsEditor.h"
#include "client/game/hostteam/SlotRow.h"
#include "client/game/team/TeamRecord.h"
#include "client/support/CallTable.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// The host-team panel without its window: the eleven slot rows, the slot
// menu, the group spots, the tabs, the settings area and the match
// countdown. Requests go to the room server; its answers repaint the rows.
class HostTeamPanel {
public:
    static constexpr const char* kFormName = "frmhostteam";

    std::array<SlotRowView, kTeamSlotCount> rows;
    bool choseVisible = true;  // the slot-menu buttons
    // The slot menu; its tag is the slot it was last opened for, as text.
    bool menuVisible = false;
    QString menuTag;
    int menuTop = 0;
    std::array<uint32_t, 2> menuColour{0xFFFFFF, 0xFFFFFF};
    HostSettingsEditor settings;
    // The countdown block: shown or hidden together; the seconds are its counter.
    bool countdownVisible = true;
    QString seconds;

    // The window repaints; none while the window does not exist.
    std::function<void()> changed;
    // A tab other than the host team's: the room page shows the host list on tab `index`.
    std::function<void(int index)> showHostList;
    // Whether every member of a match host team is present (room lobby).
    std::function<bool()> isTeamGameBegin;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"settings", &HostTeamPanel::settings},
                          CallMember{"changed", &HostTeamPanel::changed},
                          CallMember{"showHostList", &HostTeamPanel::showHostList},
                          CallMember{"isTeamGameBegin", &HostTeamPanel::isTeamGameBegin}};
    }

    HostTeamPanel();

    // The state after the layout; the game of the team has not begun.
    void initFrame();

    void ShowPlayer(int idx);
    void ShowHostTeamfrm();
    void ShowActivityInfo(bool flg, int32_t& lnum);
    void update();
    void ShowSlotMenu(bool show);
    // Hides the slot menu and keeps the slot it was opened for (the host-list return).
    void HideSlotMenu();

    void btnChose_Click(int index);
    void lbName_Click(int index);
    void lbLevel_Click(int index);
    void lbWarTeam_Click(int index);
    void lbItems_Click(int index);
    void lbItems_MouseMove(int index);
    void lbTeam_Click(int index);
    void iBtnTab_Click(int index);

private:
    void Changed();
};

// The one panel, made on first use; making it marks the window loaded.
HostTeamPanel& HostTeam();
KORVATH_CALL_RECORD(HostTeamPanel, HostTeam);

}  // namespace korvath

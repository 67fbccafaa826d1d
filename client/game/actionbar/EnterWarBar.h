#pragma once

#include "client/game/actionbar/BarLayout.h"
#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// The room's action bar without its window: what it shows (`view`) and what
// its buttons do. The buttons only send requests; the answers' handlers
// refresh the bar through ShowEnterOrStart.
class EnterWarBar {
public:
    static constexpr const char* kFormName = "frmenterwar";
    static constexpr const char* kResultsKeyPath = "/battle/list_sync/outcome/index.php?roomid=";

    BarView view;
    // The window repaints from `view`; none while the window does not exist.
    std::function<void()> changed;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"changed", &EnterWarBar::changed}};
    }

    // Recomputes the whole bar from the shared records.
    void ShowEnterOrStart();

    void iBtEnter_Click(int index);
    void iBtReady_Click(int index);
    void iBtStart_Click(int index);
    void QuickStartBut_Click();
    void iBtGo_Click();
    void iBtTeam_Click(int index);
    void ChangeKeyBut_Click();
    void SheZhiBut_Click();
    void FightNewsBut_Click();

private:
    void QuickEnter();
    void CreateHost();
    void LeaveHost();
    void JoinQueue();
    void Changed();
};

// The one bar, made on first use; making it marks the window loaded.
EnterWarBar& EnterWar();
KORVATH_CALL_RECORD(EnterWarBar, EnterWar);

// The two game checks of the current room: the game path, then the map.
bool GameChecksPass();
// Starts the current room's game when both checks pass.
void CheckAndStartGame();

}  // namespace korvath

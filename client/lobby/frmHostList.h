#pragma once

#include "client/lobby/HostListPanel.h"
#include "client/lobby/SlotPanel.h"

#include <array>
#include <functional>

class QLabel;

namespace korvath {

class iButton;
class ucListWidget;

// The host list panel of the room page: the room's hosts, live games and
// recorded games behind four vertical tabs. What it shows and decides is
// HostListPanel's; the window lays the controls out, forwards their events
// and mirrors the panel's tabs, headers and visibility whenever they change.
class frmHostList final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmhostlist";
    frmHostList();

    HostListPanel& Panel() { return panel_; }

    // The panel's operations; the window mirrors what they change, whoever calls them.
    void frmClear() { panel_.frmClear(); }
    void iBtnTab_Click(int16_t Index) { panel_.iBtnTab_Click(Index); }
    void ShowHostList(bool reShow) { panel_.ShowHostList(reShow); }
    void ShowZhiboList() { panel_.ShowZhiboList(); }
    void ShowLuxiangList() { panel_.ShowLuxiangList(); }
    void AddHostToList(int16_t hindex) { panel_.AddHostToList(hindex); }
    void UpdateHostToList(int16_t hid, int16_t hindex) { panel_.UpdateHostToList(hid, hindex); }
    void DeletHostToList(int16_t hid) { panel_.DeletHostToList(hid); }
    void EnableHostTeamTab(bool enabled) { panel_.EnableHostTeamTab(enabled); }

    // The room page's host-team arrangement, which tab 0 and a double click
    // on the user's own host ask for; the room page installs it.
    void SetShowHostTeamSlot(std::function<void()> show) { panel_.showHostTeamSlot = std::move(show); }

    ucListWidget* hostList = nullptr;
    std::array<ucListWidget*, 2> Hostinfo{};
    std::array<iButton*, HostListPanel::kTabs> iBtnTab{};
    std::array<QLabel*, HostListPanel::kHeaders> tipInfo{};
    iButton* iBtnRef = nullptr;

private:
    void Mirror();

    HostListPanel panel_;
};

}  // namespace korvath

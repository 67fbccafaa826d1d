#pragma once

#include "client/lobby/SlotPanel.h"

namespace korvath {

// The host-team panel of the room page: the user's host or match team. Until
// the team windows are built it is an empty panel that places itself into its
// slot.
class frmHostTeam final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmhostteam";
    frmHostTeam() : SlotPanel(QLatin1String(kFormName), QSize(733, 332)) {}
};

}  // namespace korvath

#pragma once

#include "client/lobby/SlotPanel.h"

namespace korvath {

// The action bar of the room page. Until the team windows are built it is an
// empty panel that places itself into its slot.
class frmEnterWar final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmenterwar";
    frmEnterWar() : SlotPanel(QLatin1String(kFormName), QSize(226, 177)) {}
};

}  // namespace korvath

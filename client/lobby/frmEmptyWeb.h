#pragma once

#include "client/lobby/SlotPanel.h"

namespace korvath {

// The room information panel of the room page. Until the room information is
// built it is an empty panel that places itself into its slot.
class frmEmptyWeb final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmemptyweb";
    frmEmptyWeb() : SlotPanel(QLatin1String(kFormName), QSize(226, 333)) {}
};

}  // namespace korvath

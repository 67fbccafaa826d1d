#pragma once

#include "client/lobby/SlotPanel.h"

namespace korvath {

// The room chat panel of the room page. Until the room chat is built it is an
// empty panel that places itself into its slot.
class frmNowChat final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmnowchat";
    frmNowChat() : SlotPanel(QLatin1String(kFormName), QSize(499, 177)) {}
};

}  // namespace korvath

#pragma once

#include "client/shellmain/PageFrame.h"

#include <cstdint>

namespace korvath {

// The room page of the room the user is in, behind page tab 2.
class frmCommon final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmcommon";
    frmCommon();

    // 0: the host list in the page's upper slot, 1: the host team.
    uint8_t flgFrm = 0;

protected:
    // One blank, the current room's name, one blank.
    QString TabCaption() const override;
};

}  // namespace korvath

#pragma once

#include "client/shellmain/PageFrame.h"

namespace korvath {

// The room list page, behind page tab 1 " 比赛场 ".
class frmRoomList final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmroomlist";
    frmRoomList();

protected:
    QString TabCaption() const override { return QStringLiteral(" 比赛场 "); }
};

}  // namespace korvath

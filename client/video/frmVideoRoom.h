#pragma once

#include "client/shellmain/PageFrame.h"

namespace korvath {

// The video page of the video room the user is in, behind page tab 2. It
// has a back button of its own, so the main window's stays as it is.
class frmVideoRoom final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmvideoroom";
    frmVideoRoom();

    // Hides the page, and the page area when the main page or no page is current.
    void ShutDown() override;

protected:
    QString TabCaption() const override;
    bool ShowsBackButton() const override { return false; }
};

}  // namespace korvath

#pragma once

#include "client/shellmain/PageFrame.h"
#include "client/video/VideoRoomPage.h"

class QLineEdit;

namespace korvath {

class iButton;
class ucListWidget;

// The page of a video room, behind page tab 2: the room's live and recorded
// games (the server's video list); a double click on a row starts watching
// it, the back button leaves the room. It has a back button of its own, so
// the main window's stays as it is. The behaviour is VideoRoomPage's.
class frmVideoRoom final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmvideoroom";
    frmVideoRoom();

    // Hides the page, and the page area when the main page or no page is
    // current; the main window takes the focus back unless War3 has it.
    void ShutDown() override;
    void ShowVidioInfo() { page_.ShowVidioInfo(); }

    iButton* btnBack = nullptr;
    ucListWidget* vList = nullptr;
    QLineEdit* txtSearch = nullptr;

protected:
    QString TabCaption() const override;
    bool ShowsBackButton() const override { return false; }

private:
    void initFrame();

    VideoRoomPage page_;
};

}  // namespace korvath

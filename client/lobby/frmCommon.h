#pragma once

#include "client/shellmain/PageFrame.h"

#include <cstdint>

namespace korvath {

// The room page of the room the user is in, behind page tab 2: six slots
// into which its panels place themselves. The upper-left area shows either
// the host list with the room information beside it, or the host team.
class frmCommon final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmcommon";
    frmCommon();

    // Makes the room page current; when it was hidden, the panels place
    // themselves first and the upper-left area follows flgFrm.
    void Display() override;
    // The host team in place of the host list; flgFrm 1.
    void ShowHostTeam();
    // The host team alone in the upper-left area, as the host list's tab 0
    // and a double click on the user's own host show it; flgFrm unchanged.
    void ShowHostTeamSlot();
    // A host-team tab other than the first: the host list back in the
    // upper-left area on that tab, beside the room information.
    void ShowHostListFromTeam(int index);

    // 0: the host list in the page's upper slot, 1: the host team.
    uint8_t flgFrm = 0;

    QWidget* picHostListBg = nullptr;
    QWidget* picFriendBg = nullptr;
    QWidget* picHostTeamBg = nullptr;
    QWidget* picChatBg = nullptr;
    QWidget* PicReady = nullptr;
    QWidget* picEmptyWeb = nullptr;

protected:
    // One blank, the current room's name, one blank.
    QString TabCaption() const override;

private:
    void PlacePanels();
};

}  // namespace korvath

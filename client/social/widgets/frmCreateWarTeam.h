#pragma once

#include "client/ui/widgets/SkinnedWindow.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace korvath {
class iButton;
}

namespace korvath::social {

// The war-team create dialog: a war team's name and information text, OK,
// back and close; what OK does is CreateWarTeam's. One instance, a child of
// the main window, loaded on first use and then only shown and hidden.
class frmCreateWarTeam final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmcreatewarteam";

    explicit frmCreateWarTeam(QWidget* owner);
    ~frmCreateWarTeam() override;

    // Empties both boxes; a hidden dialog is also centred on the main
    // window, shown and given the name box's focus.
    Q_INVOKABLE void Display();
    // Empties both boxes, gives the main window the focus back when the
    // shell windows' rule allows it, and hides the dialog.
    Q_INVOKABLE void ShutDown();

    QLineEdit* textWarTeamName = nullptr;
    QPlainTextEdit* txtWarTeamInfo = nullptr;
    iButton* iButOK = nullptr;
    iButton* iButCancel = nullptr;
    iButton* iButClose = nullptr;

private:
    void initFrame();
    void txtWarTeamInfo_Change();
};

}  // namespace korvath::social

#pragma once

#include "client/ui/widgets/SkinnedWindow.h"

class QLabel;

namespace korvath {

class iButton;

// The match notice popup inside the main window: a picture by the notice's
// kind, the server's text (plain text) and OK. One popup, no queue: a new
// notice replaces the one shown and is centred again.
class frmTips final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmtips";

    explicit frmTips(QWidget* mainWindow);
    ~frmTips() override;

    Q_INVOKABLE void Display(int btype, int actid, const QString& note);
    Q_INVOKABLE void ShutDown();

    QLabel* Note() const { return lblNote_; }
    iButton* OkButton() const { return btnOK_; }
    iButton* CloseButton() const { return btnClose_; }
    // The skin key of the picture shown; empty before the first kind 1 to 5.
    const QString& BackgroundKey() const { return backgroundKey_; }

private:
    QLabel* lblNote_ = nullptr;
    iButton* btnOK_ = nullptr;
    iButton* btnClose_ = nullptr;
    QString backgroundKey_;
};

// Registers the popup's loader under "frmtips": the game link's notice
// handler loads it by name on the first notice.
void InstallNoticePopup();

}  // namespace korvath

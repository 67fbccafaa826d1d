#pragma once

#include "client/social/WarTeamDirectoryRules.h"
#include "client/ui/widgets/SkinnedWindow.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;

namespace korvath {
class iButton;
}

namespace korvath::social {

// The war-team directory: eight rows of five labels over the skin's
// outline, the selection and hover bars, the page buttons, caption and
// go-to box, the two search modes with their box, and search, back, apply
// and close. It shows the plain model of its controls
// (WarTeamDirectoryPage) and hands every event to WarTeamDirectoryRules.
class frmWarTeam final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmwarteam";
    static constexpr int kRowPitch = 29;

    explicit frmWarTeam(QWidget* owner);
    ~frmWarTeam() override;

    // Shows the directory emptied, centred on the main window; its pages
    // arrive with message 113.
    Q_INVOKABLE void Display();
    // Hides it; the directory entries go, and the main window comes back
    // to its normal state and, where the rule allows, the focus.
    Q_INVOKABLE void ShutDown();
    // Shows the controls as the model holds them.
    void ShowControls();
    WarTeamDirectoryRules& Rules() { return rules_; }

    std::array<QLabel*, 40> lblWarTeamInfo{};
    QLabel* imgWarTeamChoose = nullptr;
    QLabel* imgWarTeamMove = nullptr;
    QLabel* lblPageNum = nullptr;
    QLabel* imgPageUp = nullptr;
    QLabel* imgPageDown = nullptr;
    QLineEdit* txtGoPage = nullptr;
    QWidget* imgGoPage = nullptr;
    QLabel* imgSearchTypeNum = nullptr;
    QLabel* imgSearchTypeName = nullptr;
    QLineEdit* txtSearch = nullptr;
    iButton* iButSearch = nullptr;
    iButton* iButBack = nullptr;
    iButton* iButIn = nullptr;
    iButton* iButClose = nullptr;

protected:
    void BackgroundHovered(QMouseEvent& event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initFrame();
    // Runs a rule and shows what it changed.
    template <typename Rule>
    void Act(Rule rule) {
        rule();
        ShowControls();
    }
    void Clicked(QObject* control);
    void BoxChanged(QLineEdit* box);

    WarTeamDirectoryRules rules_;
};

}  // namespace korvath::social

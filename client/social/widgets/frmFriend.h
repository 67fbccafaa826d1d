#pragma once

#include "client/social/FriendPanel.h"
#include "client/ui/widgets/SkinnedWindow.h"

class QLabel;
class QLineEdit;

namespace korvath {
class iButton;
class ucListWidget;
}  // namespace korvath

namespace korvath::social {

// The friend window inside the main window: the skinned, shaped panel with
// the friend rows, the counter and the nickname search. What it shows and
// decides is FriendPanel's; the window lays it out and passes input on.
class frmFriend final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmfriend";

    explicit frmFriend(QWidget* mainWindow);
    ~frmFriend() override;

    Q_INVOKABLE void AddFriendToList() { panel_.AddFriendToList(); }
    Q_INVOKABLE void Display();
    Q_INVOKABLE void ShutDown();
    // Whether the window was dragged away until less than 150 twips of it
    // overlap the main window.
    Q_INVOKABLE bool OutsideMain() const;
    Q_INVOKABLE void ShowFriendNum() { panel_.ShowFriendNum(); }
    // The log-out: no row and no counter of the old account stays.
    Q_INVOKABLE void ClearFriends() { panel_.ClearRows(); }
    Q_INVOKABLE bool CheckOnLine(const QString& name) const;

    FriendPanel& Panel() { return panel_; }

    iButton* btnClose = nullptr;
    ucListWidget* UcLvFriend = nullptr;
    QLabel* lbNum = nullptr;
    QLineEdit* txtSearchName = nullptr;
    iButton* iBsearch = nullptr;

protected:
    void BackgroundPressed(QMouseEvent& event) override;

private:
    void initFrame();
    void imgFriendBut_Click(int Index);
    void UcLvFriend_ItemMouseDown(short Button);

    FriendPanel panel_;
};

}  // namespace korvath::social

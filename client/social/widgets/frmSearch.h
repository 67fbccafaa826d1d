#pragma once

#include "client/ui/widgets/SkinnedWindow.h"

#include <array>

class QLabel;
class QLineEdit;

namespace korvath {
class iButton;
}

namespace korvath::social {

// The add-friend and invitation wizard: the found user's card with a note
// box (step 2), then the done step (3). One instance for the whole run,
// loaded on first use, then only hidden and shown. What Next sends is the
// wizard's rules' part; this window shows the steps.
class frmSearch final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmsearch";

    explicit frmSearch(QWidget* mainWindow);
    ~frmSearch() override;

    // Shows step `btype` (2 the card, 3 done); `flg` true: the card is for a
    // war-team invitation, false: a friend request. A hidden window is first
    // centred in the main window; a shown one stays where it is.
    Q_INVOKABLE void Display(qint16 btype, bool flg);
    // lblInfo(index) := text, for index 0 … 3.
    Q_INVOKABLE void SetInfo(qint16 index, const QString& text);
    // Hides the window, giving the main window the focus back when allowed.
    Q_INVOKABLE void ShutDown();
    // The answer to the friend request the done step waits for: the window
    // has nothing left to say (the answer's own box says how it went).
    Q_INVOKABLE void FriendAnswered(const QString& name);

    // The current step as text: "0" after loading, then "2" or "3".
    QString Tag() const { return tag_; }
    bool InviteMode() const { return inviteMode_; }

    std::array<QLabel*, 4> lblInfo{};
    QLineEdit* txtMsg = nullptr;
    iButton* iBnext = nullptr;
    iButton* iBcancel = nullptr;
    iButton* iBdone = nullptr;
    iButton* iBclose = nullptr;
    QLabel* lblMove = nullptr;

private:
    void initFrame();
    void iBnext_Click();

    QString tag_ = QStringLiteral("0");
    bool inviteMode_ = false;
};

}  // namespace korvath::social

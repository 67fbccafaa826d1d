#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

namespace korvath {

class MainTimers;

// What the exit dialog's logic asks of its window and of the main window.
struct ExitDialogView {
    std::function<bool()> visible;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<QSize()> size;                    // pixels
    std::function<void(const QPoint& at)> move;     // pixels inside the main window
    // Gives the main window the focus when it is shown, in its normal state
    // and War3 is not in front.
    std::function<void()> focusMainWindow;
};

// The exit dialog of the main window's close button: switch user (log out
// and return to the login window), quick exit (leave the room and end the
// program) and cancel. Centred in the main window on its first showing; later
// showings keep the place it was dragged to.
class ExitDialog {
public:
    ExitDialog(MainTimers& timers, ExitDialogView view);

    void Display();
    void ShutDown();
    // The switch-user button: hidden at once; when leaving the room is
    // allowed, the room is left, the user logged out and the login window
    // shown (its password box emptied when the password is not saved).
    void btnChange_Click();
    // The quick-exit button: when leaving the room is allowed, the room is
    // left and the main window unloaded, which ends the program. A refusal
    // leaves the dialog shown.
    void btnExit_Click();

    bool Placed() const { return flgPlaced_; }

private:
    MainTimers& timers_;
    ExitDialogView view_;
    bool flgPlaced_ = false;
};

}  // namespace korvath

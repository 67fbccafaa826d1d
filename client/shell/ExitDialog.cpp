#include "client/shell/ExitDialog.h"

#include "client/shellmain/LogOut.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/InstalledCall.h"
#include "client/shellmain/RoomLeave.h"
#include "client/ui/WindowRegistry.h"

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

ExitDialog::ExitDialog(MainTimers& timers, ExitDialogView view) : timers_(timers), view_(std::move(view)) {}

void ExitDialog::Display() {
    if (view_.visible()) return;
    if (!flgPlaced_) {
        flgPlaced_ = true;
        const WindowRegistry& windows = ProgramWindows();
        const QSize size = view_.size();
        const int left = (windows.MainWidth - size.width() * kTwipsPerPixel) / 2;
        const int top = (windows.MainHeight - size.height() * kTwipsPerPixel) / 2;
        view_.move(QPoint(left / kTwipsPerPixel, top / kTwipsPerPixel));
    }
    view_.show();
}

void ExitDialog::ShutDown() {
    view_.focusMainWindow();
    view_.hide();
}

void ExitDialog::btnChange_Click() {
    view_.hide();
    if (!CheckLeaveRoom()) return;
    LeaveRoom();
    CleanUp(timers_, [] {
        const LogOutCalls& w = LogOutWindows();
        const bool saved = w.passwordSaved && w.passwordSaved();
        ReturnToLogin(false, !saved);
    });
}

void ExitDialog::btnExit_Click() {
    if (!CheckLeaveRoom()) return;
    LeaveRoom();
    CallInstalled(RoomEntryWindows().unloadMainWindow, "unloadMainWindow");
}

}  // namespace korvath

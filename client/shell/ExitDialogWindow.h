#pragma once

#include "client/shell/ExitDialog.h"
#include "client/ui/widgets/SkinnedWindow.h"

namespace korvath {

class MainTimers;
class iButton;

// The exit dialog's window ("frmexit"): a child of the main window drawn
// from "exit\exitback.gif" with its three choices and a close button; what
// the buttons do is ExitDialog's.
class ExitDialogWindow final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmexit";

    ExitDialogWindow(QWidget* mainWindow, MainTimers& timers);
    ~ExitDialogWindow() override;

    Q_INVOKABLE void Display() { dialog_.Display(); }
    Q_INVOKABLE void ShutDown() { dialog_.ShutDown(); }
    ExitDialog& Dialog() { return dialog_; }

    iButton* btnChange = nullptr;
    iButton* btnExit = nullptr;
    iButton* btnCancel = nullptr;
    iButton* btnClose = nullptr;

private:
    void initFrame();
    iButton* Button(const QPoint& at, const QString& out, const QString& in);

    ExitDialog dialog_;
};

}  // namespace korvath

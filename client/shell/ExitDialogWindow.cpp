#include "client/shell/ExitDialogWindow.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"


namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr QSize kSize(5940 / kTwipsPerPixel, 3075 / kTwipsPerPixel);
constexpr uint32_t kWhite = 0xFFFFFF;

Picture Skin(const QString& path) { return SkinImageList().Picture(path); }

ExitDialogView ViewOf(ExitDialogWindow* w) {
    ExitDialogView view;
    view.visible = [w] { return w->isVisible(); };
    view.show = [w] {
        w->show();
        w->raise();
    };
    view.hide = [w] { w->hide(); };
    view.size = [w] { return w->size(); };
    view.move = [w](const QPoint& at) { w->move(at); };
    view.focusMainWindow = [w] {
        QWidget* main = w->parentWidget();
        if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
            !IsWar3Foreground())
            main->activateWindow();
    };
    return view;
}

}  // namespace

ExitDialogWindow::ExitDialogWindow(QWidget* mainWindow, MainTimers& timers)
    : SkinnedWindow(mainWindow), dialog_(timers, ViewOf(this)) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QStringLiteral("FrmExit"), this);
}

ExitDialogWindow::~ExitDialogWindow() {
    LeaveForm(QLatin1String(kFormName), this);
}

iButton* ExitDialogWindow::Button(const QPoint& at, const QString& out, const QString& in) {
    return NewSkinButton(this, at, Skin(out), Skin(in));
}

void ExitDialogWindow::initFrame() {
    SetBackground(Skin(QStringLiteral("exit\\exitback.gif")));
    resize(kSize);
    btnChange = Button({24, 168}, QStringLiteral("exit\\user01.gif"), QStringLiteral("exit\\user02.gif"));
    btnExit = Button({144, 168}, QStringLiteral("exit\\quick01.gif"), QStringLiteral("exit\\quick02.gif"));
    btnCancel = Button({264, 168}, QStringLiteral("exit\\cancel01.gif"), QStringLiteral("exit\\cancel02.gif"));
    btnClose = Button({368, 8}, QStringLiteral("btn\\closeXX1.gif"), QStringLiteral("btn\\closeXX2.gif"));
    btnClose->SetKeyColor(kWhite);
    connect(btnChange, &iButton::Click, this, [this] { dialog_.btnChange_Click(); });
    connect(btnExit, &iButton::Click, this, [this] { dialog_.btnExit_Click(); });
    connect(btnCancel, &iButton::Click, this, [this] { dialog_.ShutDown(); });
    connect(btnClose, &iButton::Click, this, [this] { dialog_.ShutDown(); });
}

}  // namespace korvath

/*
 * Builds the action bar's window and keeps it in step with the logic object behind EnterWar(). The
 * constructor makes the layout buttons and the three side buttons from two tables, then installs
 * Mirror as the logic's `changed` callback. From then on clicks go to the logic, and each
 * recomputed view comes back through Mirror, which shows and enables the buttons. The window keeps
 * no bar state of its own and the logic outlives it, so the destructor has to take the callback
 * out again.
 */
#include "client/game/actionbar/frmEnterWar.h"

#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/HostedPanel.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QImage>
#include <QPainter>

namespace korvath {
namespace {

struct ButtonLook {
    BarButton button;
    int top, width, height;
    const char* picture;  // "enterwar\" + picture + 1, 2, 3 ".gif"
};

constexpr int kLeft = 6;

// The tops 48 and 104 are the two shared places; the upper button of a layout sits at 48 and the
// lower at 104. Each BarButton needs a row here, since Mirror uses all slots of buttons_ without a
// null check.
constexpr std::array<ButtonLook, kBarButtonCount> kLooks{{
    {BarButton::Enter0, 48, 41, 17, "fastEnter"},
    {BarButton::Enter1, 104, 41, 17, "createH"},
    {BarButton::Start0, 48, 49, 33, "begGame"},
    {BarButton::Start1, 104, 49, 33, "leave"},
    {BarButton::Ready0, 48, 41, 25, "ready"},
    {BarButton::Ready1, 104, 41, 25, "leave"},
    {BarButton::Ready2, 48, 41, 25, "cancelReady"},
    {BarButton::Team0, 104, 57, 41, "createT"},
    {BarButton::Team1, 104, 57, 41, "levTeam"},
    {BarButton::Team2, 48, 57, 41, "begTeam"},
    {BarButton::Team3, 48, 57, 41, "cancelTeam"},
    {BarButton::Team4, 104, 57, 41, "begGame"},
    {BarButton::Go, 48, 81, 41, "begGame"},
    {BarButton::QuickStart, 48, 49, 25, "quickstartgame0"},
}};

struct SideLook {
    int left, width;
    const char* picture;
};
// One pixel stays free between neighbours: 6 + 72 = 78 and the next starts at 79; 79 + 68 = 147
// and the next starts at 148.
constexpr std::array<SideLook, 3> kSide{{{6, 72, "FightNews"}, {79, 68, "ChangeKey"}, {148, 72, "SheZhi"}}};

Picture Skin(const QString& name) { return SkinImageList().Picture(QStringLiteral("enterwar\\") + name); }

}  // namespace

frmEnterWar::frmEnterWar() : QWidget(qobject_cast<QWidget*>(mainwindow::PageArea())) {
    hide();
    // The buttons must exist before the callback is installed and Mirror runs, as Mirror
    // dereferences them.
    initFrame();
    EnterForm(QString::fromLatin1(kFormName), this);
    SubFormClass(QStringLiteral("frmEnterWar"), this);
    EnterWar().changed = [this] { Mirror(); };
    Mirror();
}

frmEnterWar::~frmEnterWar() {
    // The callback captures this window; left in place, it would run on a destroyed object at the
    // next bar change.
    if (EnterWar().changed) EnterWar().changed = nullptr;
    // The logic keeps the loaded flag: it outlives this window.
    WindowRegistry& windows = ProgramWindows();
    // Another window may have registered under the same name since; its entry then stays.
    if (windows.Forms.value(QString::fromLatin1(kFormName)) == this)
        windows.Forms.remove(QString::fromLatin1(kFormName));
}

void frmEnterWar::initFrame() {
    resize(226, 177);
    ShapeToPicture(*this, SkinImageList().Picture(QStringLiteral("enterwar\\eBackGround.gif")));
    for (const ButtonLook& look : kLooks) {
        auto* button = new iButton(this);
        const QString name = QLatin1String(look.picture);
        button->SetMouseInPic(Skin(name + QStringLiteral("2.gif")));
        button->SetMouseOutPic(Skin(name + QStringLiteral("1.gif")));
        button->SetNoUsePic(Skin(name + QStringLiteral("3.gif")));
        button->SetKeyColor(0xFFFFFF);
        // Drawn at its picture's size, so that its words keep their size;
        // the design size where the skin has no picture.
        const Picture& normal = button->MouseOutPic();
        button->setGeometry(QRect(QPoint(kLeft, look.top), normal ? normal->size() : QSize(look.width, look.height)));
        // Stored by enum value and not by table row, so Button() and Mirror do not depend on the
        // order of kLooks.
        buttons_[static_cast<size_t>(look.button)] = button;
    }
    // The side buttons get no third picture: Mirror does not touch them, so no layout disables
    // them.
    for (size_t i = 0; i < kSide.size(); ++i) {
        auto* button = new iButton(this);
        const QString name = QLatin1String(kSide[i].picture);
        button->SetMouseInPic(Skin(name + QStringLiteral("2.gif")));
        button->SetMouseOutPic(Skin(name + QStringLiteral("1.gif")));
        button->SetKeyColor(0xFFFFFF);
        button->setGeometry(kSide[i].left, 10, kSide[i].width, 36);
        side_[i] = button;
    }
    // The window is the context object, so Qt drops these connections with it. The handlers
    // capture nothing and look up EnterWar() at the click.
    auto click = [this](BarButton b, auto handler) { connect(&Button(b), &iButton::Click, this, handler); };
    click(BarButton::Enter0, [] { EnterWar().iBtEnter_Click(0); });
    click(BarButton::Enter1, [] { EnterWar().iBtEnter_Click(1); });
    click(BarButton::Start0, [] { EnterWar().iBtStart_Click(0); });
    click(BarButton::Start1, [] { EnterWar().iBtStart_Click(1); });
    click(BarButton::Ready0, [] { EnterWar().iBtReady_Click(0); });
    click(BarButton::Ready1, [] { EnterWar().iBtReady_Click(1); });
    click(BarButton::Ready2, [] { EnterWar().iBtReady_Click(2); });
    click(BarButton::Team0, [] { EnterWar().iBtTeam_Click(0); });
    click(BarButton::Team1, [] { EnterWar().iBtTeam_Click(1); });
    click(BarButton::Team2, [] { EnterWar().iBtTeam_Click(2); });
    click(BarButton::Team3, [] { EnterWar().iBtTeam_Click(3); });
    click(BarButton::Team4, [] { EnterWar().iBtTeam_Click(4); });
    click(BarButton::Go, [] { EnterWar().iBtGo_Click(); });
    click(BarButton::QuickStart, [] { EnterWar().QuickStartBut_Click(); });
    connect(side_[0], &iButton::Click, this, [] { EnterWar().FightNewsBut_Click(); });
    connect(side_[1], &iButton::Click, this, [] { EnterWar().ChangeKeyBut_Click(); });
    connect(side_[2], &iButton::Click, this, [] { EnterWar().SheZhiBut_Click(); });
}

void frmEnterWar::Mirror() {
    const BarView& view = EnterWar().view;
    for (int b = 0; b < kBarButtonCount; ++b) {
        iButton* button = buttons_[static_cast<size_t>(b)];
        button->SetEnabled(view.enabled[static_cast<size_t>(b)]);
        button->setVisible(view.visible[static_cast<size_t>(b)]);
    }
}

void frmEnterWar::Display(QWidget* obj, int x_parent, int y_parent) {
    ShowHostedPanel(*this, container_, obj, x_parent, y_parent);
}

void frmEnterWar::ShutDown() {
    QWidget* main = window();
    // window() returns this widget itself when it has no parent, hence the second test. A
    // minimised or maximised main window is left alone. The War3 check comes last because it may
    // list the running processes, and so it runs only when the rest holds.
    if (main && main != this && main->isVisible() && main->windowState() == Qt::WindowNoState && !IsWar3Foreground())
        main->setFocus();
    hide();
}

void frmEnterWar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Picture ground = SkinImageList().Picture(QStringLiteral("enterwar\\eBackGround.gif"));
    if (ground && !ground->isNull()) painter.drawImage(0, 0, *ground);
}

}  // namespace korvath

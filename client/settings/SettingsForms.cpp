#include "client/settings/SettingsForms.h"

#include "client/settings/SetPathWindow.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shellmain/FormCalls.h"

#include <QApplication>
#include <QWidget>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;

// Windows exist only in a program with widgets; logic run without them (its
// tests) reaches the calls, which then log and do nothing.
bool CanMakeWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void LoadSetPath() {
    if (!LoadedForm(SetPathWindow::kFormName) && CanMakeWindows()) SetPathWindow::Loaded();
}

void LoadWar3Key() {
    if (!LoadedForm(War3KeyWindow::kFormName) && CanMakeWindows()) War3KeyWindow::Loaded();
}

// A window's Left and Top on the screen, twips; the origin when it is not loaded.
QPoint ScreenPlace(const char* formName) {
    const auto* window = qobject_cast<const QWidget*>(LoadedForm(formName));
    return window ? window->mapToGlobal(QPoint(0, 0)) * kTwipsPerPixel : QPoint();
}

}  // namespace

void frmSetPath::Display(int32_t x, int32_t y) {
    LoadSetPath();
    CallForm(SetPathWindow::kFormName, "Display", Q_ARG(int, x), Q_ARG(int, y));
}

void frmSetPath::ShutDown() {
    LoadSetPath();
    CallForm(SetPathWindow::kFormName, "ShutDown");
}

bool frmSetPath::Visible() {
    LoadSetPath();
    return FormVisible(SetPathWindow::kFormName);
}

void frmWar3Key::Display(int32_t x, int32_t y) {
    LoadWar3Key();
    CallForm(War3KeyWindow::kFormName, "Display", Q_ARG(int, x), Q_ARG(int, y));
}

void frmWar3Key::ShutDown() {
    LoadWar3Key();
    CallForm(War3KeyWindow::kFormName, "ShutDown");
}

bool frmWar3Key::Visible() {
    LoadWar3Key();
    return FormVisible(War3KeyWindow::kFormName);
}

QPoint frmSetPath::Place() { return ScreenPlace(SetPathWindow::kFormName); }

QPoint frmWar3Key::Place() { return ScreenPlace(War3KeyWindow::kFormName); }

QString frmWar3Key::SwitchTag(int index) {
    if (!CanMakeWindows()) return QString();
    const auto& switches = War3KeyWindow::Loaded().Editor().boxes.imgCheck;
    if (index < 0 || index >= static_cast<int>(switches.size())) return QString();
    return switches[static_cast<size_t>(index)].tag;
}

}  // namespace korvath

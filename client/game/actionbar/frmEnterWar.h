#pragma once

#include "client/game/actionbar/BarLayout.h"

#include <QPointer>
#include <QWidget>
#include <array>

namespace korvath {

class iButton;

// The room's action bar window: the buttons of the two shared places and
// the three side buttons, over "enterwar\eBackGround.gif". It mirrors the
// bar's logic (EnterWar()) and hands its clicks to it.
class frmEnterWar final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmenterwar";
    frmEnterWar();
    ~frmEnterWar() override;

    // Becomes a child of `obj` when that is another container than the one
    // held, shows itself at (0, 0) in it, moves the container to
    // (x_parent, y_parent) and shows it.
    void Display(QWidget* obj, int x_parent, int y_parent);
    // Gives the main window the focus back unless War3 is in front, and
    // hides. The container is kept: the next Display does not re-parent.
    void ShutDown();
    QWidget* Container() const { return container_; }

    iButton& Button(BarButton b) { return *buttons_[static_cast<size_t>(b)]; }
    iButton& FightNewsBut() { return *side_[0]; }
    iButton& ChangeKeyBut() { return *side_[1]; }
    iButton& SheZhiBut() { return *side_[2]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initFrame();
    void Mirror();

    std::array<iButton*, kBarButtonCount> buttons_{};
    std::array<iButton*, 3> side_{};
    QPointer<QWidget> container_;
};

}  // namespace korvath

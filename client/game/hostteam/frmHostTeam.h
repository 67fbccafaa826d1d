#pragma once

#include "client/game/team/TeamRecord.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;

namespace korvath {

class ClickLabel;
class iButton;

// The host-team panel window: the eleven slot rows, the group spots, the
// four tabs, the host settings area, the countdown block and the two pop-up
// lists over "hostlist\tBackGround.gif". It mirrors the panel's logic
// (HostTeam()) and hands its clicks to it.
class frmHostTeam final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmhostteam";
    frmHostTeam();
    ~frmHostTeam() override;

    // Becomes a child of `obj` when that is another container than the one
    // held, shows itself and closes both pop-ups, fills the container from
    // (0, 0), moves the container to (x_parent, y_parent) and shows it.
    void Display(QWidget* obj, int x_parent, int y_parent);
    // Gives the main window the focus back unless War3 is in front, forgets
    // the container and hides.
    void ShutDown();
    QWidget* Container() const { return container_; }

    // The controls, for tests and screenshots.
    iButton& btnChose(int i) { return *chose_[static_cast<size_t>(i)]; }
    QLabel& lbName(int i);
    QLabel& lbLevel(int i);
    QLabel& lbWarTeam(int i);
    QLabel& ImgReady(int i);
    ClickLabel& lbTeam(int t) { return *spots_[static_cast<size_t>(t)]; }
    ClickLabel& iBtnTab(int k) { return *tabs_[static_cast<size_t>(k)]; }
    ClickLabel& lbValues(int j) { return *values_[static_cast<size_t>(j)]; }
    ClickLabel& lbtips(int k) { return *tips_[static_cast<size_t>(k)]; }
    iButton& iBtnShow(int j) { return *show_[static_cast<size_t>(j)]; }
    ClickLabel& imgCheck(int n) { return *checks_[static_cast<size_t>(n)]; }
    QLineEdit& txtCmd() { return *txtCmd_; }
    QLineEdit& txtPwd() { return *txtPwd_; }
    iButton& ibtnOK() { return *ok_; }
    QLabel& lbDes(int n);
    QWidget& picSelect() { return *picSelect_; }
    ClickLabel& lbItems(int n) { return *items_[static_cast<size_t>(n)]; }
    QWidget& picSelect2() { return *picSelect2_; }
    ClickLabel& lbItems2(int n) { return *items2_[static_cast<size_t>(n)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initFrame();
    void BuildRows();
    void BuildSettings();
    void BuildPopups();
    void Mirror();

    std::array<iButton*, kTeamSlotCount> chose_{};
    std::array<ClickLabel*, kTeamSlotCount> names_{}, levels_{}, warTeams_{};
    std::array<QLabel*, kTeamSlotCount> ready_{};
    std::array<ClickLabel*, 3> spots_{};
    std::array<ClickLabel*, 4> tabs_{};
    std::array<ClickLabel*, 6> tips_{};
    std::array<ClickLabel*, 2> values_{};
    std::array<iButton*, 2> show_{};
    std::array<ClickLabel*, 2> checks_{};
    QLineEdit* txtCmd_ = nullptr;
    QLineEdit* txtPwd_ = nullptr;
    iButton* ok_ = nullptr;
    std::array<QLabel*, 4> des_{};
    QWidget* picSelect_ = nullptr;
    std::array<ClickLabel*, 2> items_{};
    QWidget* picSelect2_ = nullptr;
    std::array<ClickLabel*, 10> items2_{};
    QPointer<QWidget> container_;
};

}  // namespace korvath

#pragma once

#include "client/shell/PlayerInfoCard.h"

#include <QWidget>
#include <array>

class QLabel;

namespace korvath {

// The player card's window: a 202 x 79 popup inside the main window with
// the head picture and four rows of caption and value; it hides as soon as
// it loses the focus. What it shows is PlayerInfoCard's.
class frmPlayerInfo final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmplayerinfo";

    explicit frmPlayerInfo(QWidget* mainWindow);
    ~frmPlayerInfo() override;

    PlayerInfoCard& Card() { return card_; }

    QLabel* imghead = nullptr;
    std::array<QLabel*, 4> lbTips{};
    std::array<QLabel*, 4> lbInfo{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void initFrame();

    PlayerInfoCard card_;
};

}  // namespace korvath

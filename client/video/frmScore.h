#pragma once

#include "client/ui/widgets/SkinnedWindow.h"
#include "client/video/ScorePage.h"

#include <array>

class QLabel;

namespace korvath {

// The game-result viewer inside the main window: the skinned ground, two
// columns of five player places, a result picture above each column, the
// page line and the close, previous and next buttons. What it shows is
// ScorePage's; the window lays it out and passes the pointer on.
class frmScore final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmscore";

    explicit frmScore(QWidget* mainWindow);
    ~frmScore() override;

    Q_INVOKABLE void Display(int index);
    Q_INVOKABLE void ShutDown();

    ScorePage& Page() { return page_; }

    std::array<QLabel*, ScorePage::kPlaces> imgHead{};
    std::array<QLabel*, ScorePage::kPlaces> lblinfo1{};
    std::array<QLabel*, ScorePage::kPlaces> lblinfo2{};
    std::array<QLabel*, ScorePage::kPlaces> lblinfo3{};
    std::array<QLabel*, ScorePage::kPlaces> lblinfo4{};
    std::array<QLabel*, ScorePage::kButtons> imgScoreBut{};
    QLabel* lbpagenum = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void BackgroundHovered(QMouseEvent& event) override;

private:
    void initFrame();
    void ShowCentred();
    void ShowPage();
    void ShowButtons();
    int ButtonIndex(const QObject* watched) const;

    ScorePage page_;
    std::array<Picture, ScorePage::kButtons> normal_{};
    std::array<Picture, ScorePage::kButtons> hover_{};
    int pressed_ = -1;
};

}  // namespace korvath

#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace korvath {

// The in-window view of a launch ("视频直播"): a skinned ground, the bottom,
// left and movie areas and the "no video data" tip. No caller asks for it;
// ShowWar3 starts nothing.
class frmWar3 final : public QWidget {
    Q_OBJECT
public:
    explicit frmWar3(QWidget* parent = nullptr);

    void ShowWar3(const QString& program, const QString& args);

    QLabel* imgBack = nullptr;
    QWidget* picBottom = nullptr;
    QWidget* picLeft = nullptr;
    QWidget* picMovie = nullptr;
    QLabel* labLoadTip = nullptr;
    QTimer* Timer1 = nullptr;
};

}  // namespace korvath

#pragma once

#include "client/ui/ucAni.h"

#include <QTimer>
#include <QWidget>

namespace korvath {

// The window of the frame animation: takes the size and the masked shape of
// the frame it shows and runs the animation's timer (Animation()).
class ucAniWidget : public QWidget {
    Q_OBJECT

public:
    explicit ucAniWidget(QWidget* parent = nullptr);

    ucAni& Animation() { return ani_; }
    // Play, Interval and the frames go through these so the timer follows them.
    void SetPlay(bool play);
    void SetInterval(int16_t ms);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowFrame(const Picture& frame);
    void FollowTimer();

    ucAni ani_;
    QTimer timer_;
    Picture shown_;
};

}  // namespace korvath

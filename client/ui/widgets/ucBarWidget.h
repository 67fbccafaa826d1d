#pragma once

#include "client/ui/ucBar.h"

#include <QTimer>
#include <QWidget>

namespace korvath {

// The window of the stand-alone scroll bar: paints its four images, forwards
// presses, drags and the 50 ms arrow repeat to the bar's logic (Bar()), and
// raises Changed when the value changes.
class ucBarWidget : public QWidget {
    Q_OBJECT

public:
    explicit ucBarWidget(QWidget* parent = nullptr);

    ucBar& Bar() { return bar_; }
    // Lays the bar out and takes its size; the arguments are those of ucBar::Init.
    void Init(const Picture& groundPic, const Picture& btnPic, const Picture& upPic, const Picture& downPic,
              float gWidth, float gHeight, float bWidth, float bHeight, float uWidth, float uHeight, float dWidth,
              float dHeight);

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Held { None, Up, Down, Bar };

    ucBar bar_;
    QTimer repeat_;
    Held held_ = Held::None;
};

}  // namespace korvath

#pragma once

#include "client/ui/Picture.h"

#include <QWidget>

namespace korvath {

// An image control of the settings windows: a hot spot over a header drawn
// on the window's background, or a small picture such as a switch. Without a
// picture it paints nothing and lets the background show through.
class ClickImage final : public QWidget {
    Q_OBJECT

public:
    explicit ClickImage(QWidget* parent);

    void SetPicture(const Picture& picture);
    const Picture& Shown() const { return picture_; }

signals:
    // A left press and release inside the image.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture picture_;
    bool pressed_ = false;
};

}  // namespace korvath

#pragma once

#include <QLabel>

namespace korvath {

// A label of the host-team panel that takes clicks, double clicks and the
// mouse moving over it. Its text is always plain text.
class ClickLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent);

signals:
    void clicked();
    void doubleClicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace korvath

#pragma once

#include "client/ui/Picture.h"
#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QColor>
#include <QWidget>

namespace korvath {

// The base of the client's borderless skinned windows. It owns what they
// share: the background picture painted at the top left corner (or a plain
// colour where the skin has none), the window's shape cut from that picture,
// and the drag: a left press on the background, or on a control that passes
// its press on, drags the window from the first move until the release
// (FormMove). A window inside the main window moves within it.
class SkinnedWindow : public QWidget {
    Q_OBJECT

public:
    explicit SkinnedWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~SkinnedWindow() override;

    const Picture& Background() const { return background_; }

protected:
    // What is painted: the picture, or `ground` where there is none (an
    // invalid colour paints nothing).
    void SetBackground(Picture picture, QColor ground = QColor());
    // Cuts the window to the background's pixels that are not white.
    void ShapeToBackground();
    // The same from an outline of the window's own (none: nothing changes).
    void ShapeTo(const Picture& outline);

    // A press on the background, before a left press arms the drag.
    virtual void BackgroundPressed(QMouseEvent& event);
    // The mouse moved over the background with no drag armed.
    virtual void BackgroundHovered(QMouseEvent& event);
    // The drag armed by a press has ended.
    virtual void DragFinished();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture background_;
    QColor ground_;
    Zr_cDIBSectionRegion region_;
};

}  // namespace korvath

#include "client/ui/widgets/SkinnedWindow.h"

#include "client/support/widgets/DragTracker.h"
#include "client/support/widgets/WindowDrag.h"

#include <QMouseEvent>
#include <QPainter>

namespace korvath {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

SkinnedWindow::SkinnedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    connect(&DragTracker::Of(this), &DragTracker::Finished, this, [this] { DragFinished(); });
}

SkinnedWindow::~SkinnedWindow() { region_.Destroy(); }

void SkinnedWindow::SetBackground(Picture picture, QColor ground) {
    background_ = std::move(picture);
    ground_ = ground;
    update();
}

void SkinnedWindow::ShapeToBackground() { ShapeTo(background_); }

void SkinnedWindow::ShapeTo(const Picture& outline) {
    if (!outline) return;
    region_.CreateFromPicture(outline);
    region_.CreateInDibRg(kWhite);
    region_.SetApplied(this, true);
}

void SkinnedWindow::BackgroundPressed(QMouseEvent&) {}

void SkinnedWindow::BackgroundHovered(QMouseEvent&) {}

void SkinnedWindow::DragFinished() {}

void SkinnedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_) {
        painter.drawImage(0, 0, *background_);
    } else if (ground_.isValid()) {
        painter.fillRect(rect(), ground_);
    }
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
    BackgroundPressed(*event);
    FormMove(this, *event);
    // Taken here: a window inside another never drags its parent.
    event->accept();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!DragTracker::Of(this).Armed()) BackgroundHovered(*event);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace korvath

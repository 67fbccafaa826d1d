#include "client/support/widgets/DragTracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace korvath {
namespace {

constexpr const char* kTrackerName = "korvathDragTracker";

}  // namespace

DragTracker& DragTracker::Of(QWidget* window) {
    if (auto* known = window->findChild<DragTracker*>(QLatin1String(kTrackerName), Qt::FindDirectChildrenOnly)) {
        return *known;
    }
    return *new DragTracker(window);
}

DragTracker::DragTracker(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kTrackerName));
}

void DragTracker::Press(const QPointF& global) {
    if (phase_ == Phase::Idle) qApp->installEventFilter(this);
    phase_ = Phase::Pressed;
    pressGlobal_ = global;
    pressPlace_ = window_->pos();
}

void DragTracker::Stop() {
    if (phase_ == Phase::Idle) return;
    phase_ = Phase::Idle;
    qApp->removeEventFilter(this);
    emit Finished();
}

bool DragTracker::Moved(const QPointF& global, Qt::MouseButtons held) {
    // The window manager's move has given the mouse back: it has ended.
    if (phase_ == Phase::SystemMove || !(held & Qt::LeftButton)) {
        Stop();
        return false;
    }
    const QPoint distance = (global - pressGlobal_).toPoint();
    if (phase_ == Phase::Pressed) {
        if (distance.manhattanLength() < QApplication::startDragDistance()) return false;
        QWindow* handle = window_->isWindow() ? window_->windowHandle() : nullptr;
        if (handle && handle->startSystemMove()) {
            phase_ = Phase::SystemMove;
            return true;
        }
        phase_ = Phase::Following;
    }
    window_->move(pressPlace_ + distance);
    return true;
}

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events reach the application once per widget they pass; the
    // window-level copies are not the widgets' and are left alone.
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            return Moved(mouse->globalPosition(), mouse->buttons());
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            // After a drag the release ends it; no control takes it as a click.
            const bool dragged = phase_ == Phase::Following;
            Stop();
            return dragged;
        }
        case QEvent::MouseButtonPress:
            if (phase_ == Phase::SystemMove) Stop();
            return false;
        default:
            return false;
    }
}

}  // namespace korvath
